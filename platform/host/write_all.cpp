/*
 * Writes a whole buffer to a descriptor, at its current position or at a given offset. Both ways
 * share one loop, which carries on after partial writes, signals and a descriptor that is full for
 * the moment, and reports how much was written before any other error.
 */
#include "platform/host/write_all.h"

#include <poll.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

namespace host {

namespace {

template <class WriteOnce>
WriteOutcome write_loop(const void* bytes, std::size_t count, int fd, WriteOnce write_once)
{
    WriteOutcome outcome;
    const char* next = static_cast<const char*>(bytes);
    while (outcome.written < count) {
        const ssize_t n = write_once(next + outcome.written, count - outcome.written, outcome.written);
        if (n > 0) {
            outcome.written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Waits without a time limit. The result is not needed, since the next write shows any
            // error.
            pollfd writable{fd, POLLOUT, 0};
            ::poll(&writable, 1, -1);
            continue;
        }
        // A write that takes nothing without saying why would never end.
        outcome.error = n < 0 ? errno : EIO;
        break;
    }
    return outcome;
}

}  // namespace

WriteOutcome write_all(int fd, const void* bytes, std::size_t count)
{
    return write_loop(bytes, count, fd,
                      [fd](const char* from, std::size_t size, std::size_t) { return ::write(fd, from, size); });
}

// Each try starts behind the bytes already written: if 60 of 100 bytes at offset 44 went out, the
// other 40 go to 104. The descriptor's own position stays as it is.
WriteOutcome write_all_at(int fd, const void* bytes, std::size_t count, std::uint64_t offset)
{
    return write_loop(bytes, count, fd, [fd, offset](const char* from, std::size_t size, std::size_t done) {
        return ::pwrite(fd, from, size, static_cast<off_t>(offset + done));
    });
}

}  // namespace host
