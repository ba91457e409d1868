#include "veltron/error_stop.h"

#include <string>

#include "platform/dos/dos.h"

namespace veltron {

void error_stop(std::string_view first, std::string_view second)
{
    dos::console_write_line(first);
    if (!second.empty())
        dos::console_write_line(second);
    dos::report_failure(std::string(first) + "\r\n" + std::string(second));
    dos::terminate(0);
}

}  // namespace veltron
