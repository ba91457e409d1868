/*
 * Splits the command tail at blanks and tabs into two names, opens the first for reading and
 * creates the second. The scanners work on offsets into the text: each takes a position and
 * returns one no further back, and text.size() means that nothing is left. Hints on misread words
 * go out first and change nothing in the parse after them. The results land in the shared
 * input_handle, output_handle and input_name, while failures end the program through the console
 * functions.
 */
#include "zinto/command_line.h"

#include <string_view>

#include "platform/dos/dos.h"
#include "platform/rtl/host_notes.h"
#include "zinto/console.h"
#include "zinto/storage.h"

namespace zinto {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::size_t skip_blanks(std::string_view text, std::size_t at)
{
    while (at < text.size() && is_blank(text[at]))
        ++at;
    return at;
}

// Returns the offset just past the word, so end minus start is its length. From a blank or the end
// of the text it returns at unchanged, an empty word.
std::size_t word_end(std::string_view text, std::size_t at)
{
    while (at < text.size() && !is_blank(text[at]))
        ++at;
    return at;
}

// A word that a Linux user means as a host option ("--strict"), where it
// stands after the program's first argument.
bool is_host_option_word(std::string_view word) { return word.size() > 2 && word.substr(0, 2) == "--"; }

// Each start is at a word's first character, so word_end always moves on and the loop ends. In "x
// --strict" the starts are 0 and 2, and the second word matches.
bool holds_host_option_word(std::string_view text)
{
    for (std::size_t start = skip_blanks(text, 0); start < text.size();
         start = skip_blanks(text, word_end(text, start))) {
        if (is_host_option_word(text.substr(start, word_end(text, start) - start)))
            return true;
    }
    return false;
}

// Hints for the host on words that a Linux user may mean otherwise: a name
// "-", a first word that begins with "-", a host option after the input's
// name, and what follows the second word.
void hint_misread_words(std::string_view text)
{
    // With no word left, start and end both equal text.size(), where substr still gives an empty
    // view instead of throwing, so the later words need no check of their own.
    const std::size_t first_start = skip_blanks(text, 0);
    const std::string_view first = text.substr(first_start, word_end(text, first_start) - first_start);
    if (first == "-")
        rtl::hint("{} is a file named '-'; these programs do not read or write standard streams as files", first);
    else if (!first.empty() && first.front() == '-')
        rtl::hint("{} is taken as the input file's name: host options begin with -- and come first (--help lists "
                  "them)",
                  first);
    const std::size_t second_start = skip_blanks(text, word_end(text, first_start));
    const std::string_view second = text.substr(second_start, word_end(text, second_start) - second_start);
    if (second == "-")
        rtl::hint("{} is a file named '-'; these programs do not read or write standard streams as files", second);
    else if (is_host_option_word(second))
        rtl::hint("host options go before the program's arguments: {} is taken as the output file's name", second);
    const std::size_t rest_start = skip_blanks(text, word_end(text, second_start));
    std::size_t rest_end = text.size();
    // Drops trailing blanks so that the hint quotes just the words; blanks between them stay.
    while (rest_end > rest_start && is_blank(text[rest_end - 1]))
        --rest_end;
    const std::string_view rest = text.substr(rest_start, rest_end - rest_start);
    if (holds_host_option_word(rest))
        rtl::hint("host options go before the program's arguments: {} is never read", rest);
    else if (!rest.empty())
        rtl::hint("{} is never read: zinto takes an input and an output name, and a name holds no blank", rest);
}

}  // namespace

void parse_command_line(const std::string& command_tail)
{
    const std::string_view text = command_tail;
    hint_misread_words(text);

    const std::size_t first_start = skip_blanks(text, 0);
    if (first_start == text.size())
        fatal(kUsageMessage);
    const std::size_t first_end = word_end(text, first_start);
    // "a.wav", alone or with one blank after it, is refused here before the input is opened; with
    // two blanks it passes, and the check on second_start refuses it after the open.
    if (first_end == text.size() || first_end + 1 == text.size())
        fatal(kUsageMessage);
    const std::string_view first = text.substr(first_start, first_end - first_start);

    const auto input = dos::open(std::string(first), dos::Access::read, dos::Share::deny_write);
    if (!input.ok())
        refuse_host_file(kOpenInputMessage, first);
    input_handle = input.value();

    const std::size_t second_start = skip_blanks(text, first_end);
    if (second_start == text.size())
        fatal(kUsageMessage);
    const std::size_t second_end = word_end(text, second_start);
    const std::string_view second = text.substr(second_start, second_end - second_start);

    const auto output = dos::create(std::string(second));
    if (!output.ok()) {
        const bool at_pipe = dos::last_host_failure().at_pipe;
        if (at_pipe)
            rtl::hint("{} is a pipe; zinto writes only to a file, since it seeks back to finish the header", second);
        refuse_host_file(kCreateOutputMessage, second, at_pipe);
    }
    output_handle = output.value();
    // A terminal draws only a hint, and the run goes on with this handle.
    if (dos::is_terminal(output_handle))
        rtl::hint("{} is a terminal; zinto writes only to a file, since it seeks back to finish the header", second);

    input_name = first;
}

}  // namespace zinto
