#include "platform/host/files/standard_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host/files/linux_file_system.h"

namespace host {

Result<FileStatus> standard_stream_status(int stream)
{
    struct stat st {};
    if (fstat(stream, &st) != 0)
        return Result<FileStatus>::failure(errno);
    return status_of(st);
}

bool fill_closed_standard_streams()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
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

}  // namespace host
