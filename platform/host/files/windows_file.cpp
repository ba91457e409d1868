#include "platform/host/files/windows_file.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

#include "platform/host/files/windows_errors.h"

namespace host {

namespace {

// One call moves at most this much, since a call's count is 32 bits.
constexpr std::size_t kMostPerCall = std::size_t{1} << 30;

// The byte that the host locks stand on: far beyond any file a DOS program
// can make, so that Windows's locks, which hold for reads and writes of
// the bytes they cover, keep nothing from the file's own bytes and act
// only between the handles that ask for them, as Linux's file locks do.
constexpr std::uint64_t kLockOffset = std::uint64_t{1} << 62;

OVERLAPPED at_offset(std::uint64_t offset)
{
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    place.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return place;
}

DWORD call_size(std::size_t left) { return static_cast<DWORD>(std::min(left, kMostPerCall)); }

// read_once(into, size, done, got) makes one read call for the bytes that
// follow the first done ones; the end of the file ends the loop.
template <class ReadOnce>
Result<std::size_t> read_loop(void* bytes, std::size_t count, ReadOnce read_once)
{
    std::size_t done = 0;
    while (done < count) {
        DWORD got = 0;
        if (!read_once(static_cast<char*>(bytes) + done, call_size(count - done), done, &got)) {
            const DWORD code = GetLastError();
            if (code == ERROR_HANDLE_EOF || code == ERROR_BROKEN_PIPE)
                break;
            return Result<std::size_t>::failure(last_windows_error());
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

template <class WriteOnce>
Written write_loop(const void* bytes, std::size_t count, WriteOnce write_once)
{
    Written written;
    while (written.bytes < count) {
        DWORD put = 0;
        if (!write_once(static_cast<const char*>(bytes) + written.bytes, call_size(count - written.bytes),
                        written.bytes, &put)) {
            written.error = last_windows_error();
            break;
        }
        written.bytes += put;
        if (put == 0) {
            written.error = Error{EIO, "Windows wrote nothing"};
            break;
        }
    }
    return written;
}

FileKind kind_of(HANDLE handle, DWORD attributes)
{
    switch (GetFileType(handle)) {
    case FILE_TYPE_CHAR: return FileKind::character_device;
    case FILE_TYPE_PIPE: return FileKind::fifo;
    case FILE_TYPE_DISK: return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::folder : FileKind::regular;
    default: return FileKind::other;
    }
}

std::optional<FILE_STANDARD_INFO> standard_info(HANDLE handle)
{
    FILE_STANDARD_INFO info{};
    if (!GetFileInformationByHandleEx(handle, FileStandardInfo, &info, sizeof info))
        return std::nullopt;
    return info;
}

// NTFS keeps the clusters given to a file for the writes into it while the
// file is open; ReFS, network shares and others may hand them back or
// allocate anew at every write, so they count as keeping none. A volume
// that calls itself NTFS but takes no allocation (Wine's folders of the
// Linux host do not) says so when given the allocation the file has.
bool volume_keeps_reservations(HANDLE handle)
{
    wchar_t file_system[MAX_PATH + 1] = {};
    if (!GetVolumeInformationByHandleW(handle, nullptr, 0, nullptr, nullptr, nullptr, file_system, MAX_PATH + 1) ||
        std::wstring(file_system) != L"NTFS")
        return false;
    const std::optional<FILE_STANDARD_INFO> info = standard_info(handle);
    if (!info)
        return false;
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize = info->AllocationSize;
    return SetFileInformationByHandle(handle, FileAllocationInfo, &allocation, sizeof allocation) != 0;
}

}  // namespace

Result<FileStatus> status_of_handle(HANDLE handle)
{
    FileStatus status;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) {
        // A device (NUL, CON) has no file information: only its kind.
        const DWORD type = GetFileType(handle);
        if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
            status.kind = kind_of(handle, 0);
            status.has_write_bits = true;
            return status;
        }
        return Result<FileStatus>::failure(last_windows_error());
    }
    status.kind = kind_of(handle, info.dwFileAttributes);
    status.size_bytes = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    // Windows keeps no one from creating files in a folder marked read-only
    // (the mark only changes how Explorer shows it), so a folder counts as
    // writable; a file marked read-only is read-only.
    status.has_write_bits = status.kind == FileKind::folder || (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0;
    status.identity = FileIdentity{info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
    return status;
}

WindowsFile::~WindowsFile()
{
    if (m_handle != INVALID_HANDLE_VALUE)
        CloseHandle(m_handle);
}

Result<std::size_t> WindowsFile::read_at(void* bytes, std::size_t count, std::uint64_t offset)
{
    return read_loop(bytes, count, [this, offset](char* into, DWORD size, std::size_t done, DWORD* got) {
        OVERLAPPED place = at_offset(offset + done);
        return ReadFile(m_handle, into, size, got, &place) != 0;
    });
}

Written WindowsFile::write_at(const void* bytes, std::size_t count, std::uint64_t offset)
{
    return write_loop(bytes, count, [this, offset](const char* from, DWORD size, std::size_t done, DWORD* put) {
        OVERLAPPED place = at_offset(offset + done);
        return WriteFile(m_handle, from, size, put, &place) != 0;
    });
}

Result<std::size_t> WindowsFile::read(void* bytes, std::size_t count)
{
    return read_loop(bytes, count, [this](char* into, DWORD size, std::size_t, DWORD* got) {
        return ReadFile(m_handle, into, size, got, nullptr) != 0;
    });
}

Written WindowsFile::write(const void* bytes, std::size_t count)
{
    return write_loop(bytes, count, [this](const char* from, DWORD size, std::size_t, DWORD* put) {
        return WriteFile(m_handle, from, size, put, nullptr) != 0;
    });
}

Status WindowsFile::seek(std::uint64_t position)
{
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(position);
    if (!SetFilePointerEx(m_handle, to, nullptr, FILE_BEGIN))
        return Status::failure(last_windows_error());
    return {};
}

Result<FileStatus> WindowsFile::status() const { return status_of_handle(m_handle); }

Status WindowsFile::truncate(std::uint64_t size_bytes)
{
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size_bytes);
    if (!SetFileInformationByHandle(m_handle, FileEndOfFileInfo, &end, sizeof end))
        return Status::failure(last_windows_error());
    return {};
}

// The file system is asked once.
bool WindowsFile::keeps_reservations() const
{
    if (!m_keeps_reservations)
        m_keeps_reservations = volume_keeps_reservations(m_handle);
    return *m_keeps_reservations;
}

Status WindowsFile::reserve(std::uint64_t offset, std::uint64_t length)
{
    if (!keeps_reservations())
        return Status::failure(EOPNOTSUPP);
    const std::optional<FILE_STANDARD_INFO> info = standard_info(m_handle);
    if (!info)
        return Status::failure(last_windows_error());
    // The allocation counts from the file's start and never falls below its
    // end, which a smaller allocation would cut; a reservation made before
    // stays.
    const std::uint64_t wanted = offset + length;
    const auto allocated = static_cast<std::uint64_t>(info->AllocationSize.QuadPart);
    if (wanted <= allocated)
        return {};
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(wanted);
    if (!SetFileInformationByHandle(m_handle, FileAllocationInfo, &allocation, sizeof allocation))
        return Status::failure(last_windows_error());
    return {};
}

bool WindowsFile::is_terminal() const
{
    DWORD mode = 0;
    return GetConsoleMode(m_handle, &mode) != 0;
}

bool WindowsFile::try_lock(FileLock lock)
{
    if (m_held_elsewhere)
        return false;
    // Windows's locks do not stack on one handle as Linux's are taken anew.
    if (m_lock == lock)
        return true;
    // What a shared lock stands for, that nobody writes the file, the
    // open's share mode has made hold against every Windows program
    // (OpenRequest::denies_writing); the lock keeps our writers out, as an
    // exclusive one keeps out every other of ours.
    OVERLAPPED place = at_offset(kLockOffset);
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (lock == FileLock::exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (!LockFileEx(m_handle, flags, 0, 1, 0, &place))
        return false;
    m_lock = lock;
    return true;
}

Status WindowsFile::close()
{
    const HANDLE handle = m_handle;
    m_handle = INVALID_HANDLE_VALUE;
    if (handle != INVALID_HANDLE_VALUE && !CloseHandle(handle))
        return Status::failure(last_windows_error());
    return {};
}

}  // namespace host
