/*
 * Ends the run on a fatal problem: the text goes to the console, then to the host as a failure,
 * and the program terminates.
 */
#include "veltron/error_stop.h"

#include <string>

#include "platform/dos/dos.h"
#include "platform/rtl/console.h"
#include "platform/rtl/host_notes.h"

namespace veltron {

namespace {

void write_lines(std::string_view first, std::string_view second)
{
    rtl::console_write_line(first);
    if (!second.empty())
        rtl::console_write_line(second);
}

}  // namespace

void error_stop(std::string_view first, std::string_view second)
{
    write_lines(first, second);
    // This comes before terminate, which does not return; the exit code is 0, so only this tells
    // the host of a failure.
    rtl::report_failure(std::string(first) + "\r\n" + std::string(second));
    dos::terminate(0);
}

void error_stop_on_file(std::string_view file, std::string_view first, std::string_view second)
{
    write_lines(first, second);
    rtl::report_host_file_failure(file, std::string(first) + "\r\n" + std::string(second));
    dos::terminate(0);
}

}  // namespace veltron
