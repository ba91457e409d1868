/*
 * Sends its text through write_text to the standard output handle, and ends the program in fatal
 * once the message is written and reported.
 */
#include "zinto/console.h"

#include "platform/dos/dos.h"
#include "platform/rtl/host_notes.h"

namespace zinto {

namespace {

inline constexpr int kFailureExitCode = 1;

}  // namespace

void write_text(std::string_view text)
{
    (void)dos::write(dos::kStandardOutput, text.data(), static_cast<std::uint16_t>(text.size()));
}

void write_char(char c) { write_text(std::string_view(&c, 1)); }

void print_decimal(std::uint32_t value)
{
    // Ten digits hold the largest value, 4294967295. They are found lowest first, so they are
    // printed from the back.
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
        write_char(digits[--count]);
}

void fatal(std::string_view message)
{
    write_text(message);
    rtl::report_failure(message);
    dos::terminate(kFailureExitCode);
}

}  // namespace zinto
