#include "platform/host/files/write_all.h"

#include <poll.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

namespace host {

namespace {

// write_once(from, size, done) makes one write call for the bytes that
// follow the first done ones.
template <class WriteOnce>
Written write_loop(int fd, const void* bytes, std::size_t count, WriteOnce write_once)
{
    Written outcome;
    const char* first = static_cast<const char*>(bytes);
    while (outcome.bytes < count) {
        const ssize_t n = write_once(first + outcome.bytes, count - outcome.bytes, outcome.bytes);
        if (n > 0) {
            outcome.bytes += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd writable{fd, POLLOUT, 0};
            ::poll(&writable, 1, -1);
            continue;
        }
        // A write that takes nothing without saying why would never end.
        outcome.error.number = n < 0 ? errno : EIO;
        break;
    }
    return outcome;
}

}  // namespace

Written write_all(int fd, const void* bytes, std::size_t count)
{
    return write_loop(fd, bytes, count,
                      [fd](const char* from, std::size_t size, std::size_t) { return ::write(fd, from, size); });
}

Written write_all_at(int fd, const void* bytes, std::size_t count, std::uint64_t offset)
{
    return write_loop(fd, bytes, count, [fd, offset](const char* from, std::size_t size, std::size_t done) {
        return ::pwrite(fd, from, size, static_cast<off_t>(offset + done));
    });
}

}  // namespace host
