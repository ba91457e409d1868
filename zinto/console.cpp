/*
 * Sends text to DOS standard output and ends the program on failure. The three failure functions
 * keep one order: the console message, the report to the host, then termination.
 */
#include "zinto/console.h"

#include <string>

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
    // Ten digits hold the largest value, 4294967295. The lowest digit comes first, so 305 is
    // stored as 5, 0, 3 and written from the back; the do loop gives 0 its one digit.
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

void refuse_host_file(std::string_view message, std::string_view file, bool hinted)
{
    write_text(message);
    rtl::report_host_file_failure(file, message, hinted);
    dos::terminate(kFailureExitCode);
}

void refuse_file(std::string_view message, std::string_view file, std::string_view reason)
{
    write_text(message);
    rtl::report_file_refusal(file, message, reason);
    dos::terminate(kFailureExitCode);
}

}  // namespace zinto
