/*
 * Creates, writes and closes the converter's output files, and ends the program on any failure, so
 * callers get a usable handle and need not check results.
 */
#include "veltron/output_file.h"

#include "platform/rtl/console.h"
#include "platform/rtl/runtime_error.h"
#include "veltron/error_stop.h"

namespace veltron {

dos::Handle create_output(const std::string& file_name, const std::string& output_directory)
{
    const auto handle = dos::create(file_name);
    if (!handle.ok())
        error_stop_on_file(file_name, "Error creating file \"" + file_name + "\" in directory",
                           "\"" + output_directory + "\" - halting.");
    rtl::console_write_line("  Writing file " + file_name + " ...");
    return handle.value();
}

void write_checked(dos::Handle file, const void* bytes, std::uint16_t count)
{
    const auto written = dos::write(file, bytes, count);
    if (!written.ok())
        error_stop(kWriteErrorMessage, "");
    // A full disk shows up as a successful write with a smaller count, such as 100 of 512 bytes,
    // so the error check above does not catch it.
    if (written.value() < count)
        error_stop("Disk full - halting.", "");
}

void close_output(dos::Handle file)
{
    const dos::Status closed = dos::close(file);
    if (!closed.ok())
        rtl::runtime_error(closed.error());
}

}  // namespace veltron
