/*
 * Sends text to DOS standard output in one write and treats a failed or short write as a runtime
 * error.
 */
#include "platform/rtl/console.h"

#include <cassert>
#include <cstdint>
#include <string>

#include "platform/dos/dos.h"
#include "platform/rtl/runtime_error.h"

namespace rtl {

void console_write(std::string_view text)
{
    // The DOS count is 16 bits wide, so longer text must be split by the caller.
    assert(text.size() <= UINT16_MAX);
    const auto count = static_cast<std::uint16_t>(text.size());
    const dos::Result<std::uint16_t> written = dos::write(dos::kStandardOutput, text.data(), count);
    if (!written.ok() || written.value() != count)
        runtime_error(kRuntimeDiskWriteError);
}

void console_write_line(std::string_view text)
{
    // The line end counts towards the limit, leaving 65533 bytes for text.
    std::string line(text);
    line += "\r\n";
    console_write(line);
}

}  // namespace rtl
