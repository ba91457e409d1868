#include "platform/host/files/standard_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host/files/linux_file_system.h"
#include "platform/host/time/waits.h"

namespace host {

static_assert(kStandardInput == STDIN_FILENO && kStandardOutput == STDOUT_FILENO && kStandardError == STDERR_FILENO);

Result<FileStatus> standard_stream_status(int stream)
{
    struct stat st {};
    if (fstat(stream, &st) != 0)
        return Result<FileStatus>::failure(errno);
    return status_of(st);
}

bool fill_closed_standard_streams()
{
    for (int fd = kStandardInput; fd <= kStandardError; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free descriptor is the closed one.
        const int null_fd = open("/dev/null", O_RDWR);
        if (null_fd != fd) {
            if (null_fd >= 0)
                close(null_fd);
            return false;
        }
    }
    return true;
}

Result<std::size_t> read_some(int fd, void* bytes, std::size_t count)
{
    while (true) {
        const ssize_t got = ::read(fd, bytes, count);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        // A stream that has nothing for the moment (one left non-blocking by
        // whoever shares it) is asked again once it has.
        if (errno == EAGAIN)
            wait_for_input(fd, kNoEnd);
        else if (errno != EINTR)
            return Result<std::size_t>::failure(errno);
    }
}

}  // namespace host
