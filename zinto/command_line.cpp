/*
 * Splits the command tail at blanks and tabs and turns its first two words into open files, whose
 * handles are left in shared variables for the rest of the program. Hints to the host come first,
 * while nothing has been opened. Each failed check goes to fatal, which doesn't return, so the
 * code after it can rely on what was checked.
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

// Here and in word_end the scan stops at the end of the text and returns its size, so a missing
// word comes out as an empty range.
std::size_t skip_blanks(std::string_view text, std::size_t at)
{
    while (at < text.size() && is_blank(text[at]))
        ++at;
    return at;
}

std::size_t word_end(std::string_view text, std::size_t at)
{
    while (at < text.size() && !is_blank(text[at]))
        ++at;
    return at;
}

// Hints for the host on words that a Linux user may mean otherwise: a first
// word that begins with "-", and what follows the second word.
void hint_misread_words(std::string_view text)
{
    const std::size_t first_start = skip_blanks(text, 0);
    if (first_start < text.size() && text[first_start] == '-')
        rtl::hint("{} is taken as the input file's name: host options begin with -- and come first (--help lists "
                  "them)",
                  text.substr(first_start, word_end(text, first_start) - first_start));
    const std::size_t second_start = skip_blanks(text, word_end(text, first_start));
    const std::size_t rest_start = skip_blanks(text, word_end(text, second_start));
    std::size_t rest_end = text.size();
    // Trailing blanks are dropped, so a tail that merely ends in blanks gives no hint.
    while (rest_end > rest_start && is_blank(text[rest_end - 1]))
        --rest_end;
    if (rest_start < rest_end)
        rtl::hint("{} is never read: zinto takes an input and an output name, and a name holds no blank",
                  text.substr(rest_start, rest_end - rest_start));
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
    // A tail that ends with the first word, or with one blank after it, is refused before any file
    // is opened. With two blanks after it, the input is opened first and the missing second word
    // is noticed further down.
    if (first_end == text.size() || first_end + 1 == text.size())
        fatal(kUsageMessage);
    const std::string_view first = text.substr(first_start, first_end - first_start);

    const auto input = dos::open(std::string(first), dos::Access::read, dos::Share::deny_write);
    if (!input.ok())
        fatal(kOpenInputMessage);
    input_handle = input.value();

    const std::size_t second_start = skip_blanks(text, first_end);
    if (second_start == text.size())
        fatal(kUsageMessage);
    const std::size_t second_end = word_end(text, second_start);
    const std::string_view second = text.substr(second_start, second_end - second_start);

    const auto output = dos::create(std::string(second));
    if (!output.ok())
        fatal(kCreateOutputMessage);
    output_handle = output.value();

    input_name = first;
}

}  // namespace zinto
