#include "zinto/command_line.h"

#include <string_view>

#include "platform/dos/dos.h"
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

std::size_t word_end(std::string_view text, std::size_t at)
{
    while (at < text.size() && !is_blank(text[at]))
        ++at;
    return at;
}

}  // namespace

void parse_command_line(const std::string& command_tail)
{
    const std::string_view text = command_tail;

    const std::size_t first_start = skip_blanks(text, 0);
    if (first_start == text.size())
        fatal(kUsageMessage);
    const std::size_t first_end = word_end(text, first_start);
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
