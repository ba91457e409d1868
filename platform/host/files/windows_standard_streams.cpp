#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>

#include "platform/host/files/standard_streams.h"
#include "platform/host/files/windows_file.h"

namespace host {

// A closed standard stream gets NUL, as one on Linux gets /dev/null. All
// three are put in binary mode too: in the C run-time's text mode every
// LF that a program writes would reach the file as CR LF, and the
// programs' own CR LF as CR CR LF.
bool fill_closed_standard_streams()
{
    for (int fd = 0; fd <= 2; ++fd) {
        // -2: the process has no console and was given no stream there.
        const intptr_t handle = _get_osfhandle(fd);
        if (handle == -1 || handle == -2) {
            const int null_fd = _open("NUL", _O_RDWR | _O_BINARY);
            if (null_fd < 0)
                return false;
            const bool placed = _dup2(null_fd, fd) == 0;
            _close(null_fd);
            if (!placed)
                return false;
        }
        _setmode(fd, _O_BINARY);
    }
    return true;
}

Result<FileStatus> standard_stream_status(int stream)
{
    const intptr_t handle = _get_osfhandle(stream);
    if (handle == -1 || handle == -2)
        return Result<FileStatus>::failure(EBADF);
    return status_of_handle(reinterpret_cast<HANDLE>(handle));
}

// A read of a pipe, the console or a file on Windows waits until it has
// something, and no signal cuts into it.
Result<std::size_t> read_some(int fd, void* bytes, std::size_t count)
{
    constexpr std::size_t kMostPerCall = std::size_t{1} << 30;
    const int got = _read(fd, bytes, static_cast<unsigned>(std::min(count, kMostPerCall)));
    if (got < 0)
        return Result<std::size_t>::failure(errno);
    return static_cast<std::size_t>(got);
}

}  // namespace host
