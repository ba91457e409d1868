// What a Windows error means at the host's faces, which give errno values
// on every host: the errno that says the same, so that the layers above
// keep one table from host errors to their own.
#pragma once

#include <cstdint>

#include "platform/host/host_result.h"

namespace host {

// The errno for a Windows error code (as GetLastError gives it); EIO for a
// code that has no errno of its own.
int errno_of_windows_error(std::uint32_t code);

// The calling thread's last Windows error as a face's error. A code that
// has no errno of its own keeps its number in the reason, so that a line
// the user reads still says what Windows said.
Error last_windows_error();

}  // namespace host
