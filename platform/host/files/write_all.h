// Writing a whole buffer to a descriptor: a write that a signal interrupts
// or that takes only part of the bytes goes on where it stopped, and a
// non-blocking descriptor that is full for the moment is waited for.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/host/host_result.h"

namespace host {

// Safe to call from a signal handler.
Written write_all(int fd, const void* bytes, std::size_t count);
// The same at a file position, which the descriptor's own does not follow.
Written write_all_at(int fd, const void* bytes, std::size_t count, std::uint64_t offset);

}  // namespace host
