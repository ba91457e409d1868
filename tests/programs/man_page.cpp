/*
 * Turns roff source into plain strings that tests can compare with a program's output. A page is
 * read whole, man_section cuts out the raw lines of one section, and synopsis_text flattens such
 * lines into one line of text. Both split macro arguments with the same helper, so quoting is
 * treated alike in headings and text. No state is kept between calls.
 */
#include "tests/programs/man_page.h"

#include <sstream>

#include "tests/support/temp_dir.h"

namespace programs_test {

namespace {

// A macro line's words; a word in double quotes may hold blanks.
std::vector<std::string> macro_words(const std::string& line)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] == '"') {
            // Without a closing quote the word runs to the end of the line.
            const std::size_t end = line.find('"', i + 1);
            word = line.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            i = end == std::string::npos ? line.size() : end + 1;
        } else {
            const std::size_t end = line.find(' ', i);
            word = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
            i = end == std::string::npos ? line.size() : end;
        }
        words.push_back(word);
    }
    return words;
}

// Drops a backslash only in front of a hyphen, so "\-\-quiet" becomes "--quiet"; other escapes
// stay as they are.
std::string unescape(const std::string& text)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '-')
            ++i;
        plain += text[i];
    }
    return plain;
}

bool is_alternating_font_macro(const std::string& macro)
{
    return macro.size() == 3 && macro[0] == '.' && macro[1] != macro[2] &&
           std::string("BIR").find(macro[1]) != std::string::npos &&
           std::string("BIR").find(macro[2]) != std::string::npos;
}

}  // namespace

std::string man_page_source(const std::string& page)
{
    return test_support::read_file(std::string(MAN_PAGES_DIR) + "/" + page);
}

std::vector<std::string> man_section(const std::string& source, const std::string& name)
{
    std::vector<std::string> lines;
    std::istringstream in(source);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(".SH ", 0) == 0) {
            std::string title;
            // Joining the words again makes .SH "SEE ALSO" and .SH SEE ALSO the same title.
            for (const std::string& word : macro_words(line.substr(4)))
                title += (title.empty() ? "" : " ") + word;
            // Any other heading ends the section; a name that is not found gives an empty list.
            inside = title == name;
            continue;
        }
        if (inside)
            lines.push_back(line);
    }
    return lines;
}

std::string synopsis_text(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        std::string piece;
        if (line.empty() || line[0] != '.') {
            piece = line;
        } else {
            const std::size_t blank = line.find(' ');
            const std::string macro = line.substr(0, blank);
            // The test for npos matters: npos + 1 wraps to 0, and the macro's own name would be
            // taken as an argument.
            const std::vector<std::string> words =
                blank == std::string::npos ? std::vector<std::string>{} : macro_words(line.substr(blank + 1));
            for (const std::string& word : words) {
                // ".BI \-\-duration= SECONDS" gives "--duration=SECONDS", while .B puts a blank
                // between its words.
                if (!piece.empty() && !is_alternating_font_macro(macro))
                    piece += ' ';
                piece += word;
            }
        }
        // Lines that yield no text, such as a macro without arguments, must not add a second
        // blank.
        if (piece.empty())
            continue;
        if (!text.empty())
            text += ' ';
        text += unescape(piece);
    }
    return text;
}

}  // namespace programs_test
