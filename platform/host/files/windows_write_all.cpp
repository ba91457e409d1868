#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "platform/host/files/windows_errors.h"
#include "platform/host/files/write_all.h"

// Writes on Windows wait until they are done and no signal cuts into them,
// so the loops go on only where a write took part of the bytes.

namespace host {

namespace {

// One call moves at most this much, since a call's count is 32 bits.
constexpr std::size_t kMostPerCall = std::size_t{1} << 30;

}  // namespace

Written write_all(int fd, const void* bytes, std::size_t count)
{
    Written outcome;
    const char* first = static_cast<const char*>(bytes);
    while (outcome.bytes < count) {
        const auto size = static_cast<unsigned>(std::min(count - outcome.bytes, kMostPerCall));
        const int n = _write(fd, first + outcome.bytes, size);
        if (n <= 0) {
            // A write that takes nothing without saying why would never end.
            outcome.error.number = n < 0 ? errno : EIO;
            break;
        }
        outcome.bytes += static_cast<std::size_t>(n);
    }
    return outcome;
}

Written write_all_at(int fd, const void* bytes, std::size_t count, std::uint64_t offset)
{
    Written outcome;
    const intptr_t os_handle = _get_osfhandle(fd);
    if (os_handle == -1 || os_handle == -2) {
        outcome.error.number = EBADF;
        return outcome;
    }
    const char* first = static_cast<const char*>(bytes);
    while (outcome.bytes < count) {
        const std::uint64_t at = offset + outcome.bytes;
        OVERLAPPED place{};
        place.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
        place.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD put = 0;
        const auto size = static_cast<DWORD>(std::min(count - outcome.bytes, kMostPerCall));
        if (!WriteFile(reinterpret_cast<HANDLE>(os_handle), first + outcome.bytes, size, &put, &place)) {
            outcome.error = last_windows_error();
            break;
        }
        if (put == 0) {
            outcome.error.number = EIO;
            break;
        }
        outcome.bytes += put;
    }
    return outcome;
}

}  // namespace host
