#include "platform/host/files/windows_file_system.h"

#include <windows.h>

#include <cerrno>
#include <cwctype>
#include <optional>

#include "platform/host/files/windows_device_paths.h"
#include "platform/host/files/windows_errors.h"
#include "platform/host/files/windows_file.h"
#include "platform/host/files/windows_paths.h"

namespace host {

namespace {

// An open shares reading, writing and deleting with every other, as an
// open file on Linux does, unless it denies writing (DOS's deny-write
// share mode), when it shares reading and deleting only: no handle opens
// the file for writing while it is held, nor is it held where one has it
// open for writing. Between writers, the host locks that the layers above
// take decide (File::try_lock).
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kShareAllButWriting = FILE_SHARE_READ | FILE_SHARE_DELETE;

DWORD access_of(FileAccess access)
{
    switch (access) {
    case FileAccess::read: return GENERIC_READ;
    case FileAccess::write: return GENERIC_WRITE;
    case FileAccess::read_write: return GENERIC_READ | GENERIC_WRITE;
    }
    return GENERIC_READ;
}

// A handle that only asks about the file: folders open too (the backup
// flag), and symbolic links and junctions are followed unless asked not to.
HANDLE open_for_status(const std::wstring& path, bool follow_links)
{
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
    if (!follow_links)
        flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
}

bool names_the_console(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L'\\');
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    return CompareStringOrdinal(name.c_str(), static_cast<int>(name.size()), L"CON", 3, TRUE) == CSTR_EQUAL;
}

template <class T>
Result<T> not_a_name() { return Result<T>::failure(Error{EILSEQ, "the name is not UTF-8"}); }

bool is_link(HANDLE handle)
{
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag))
        return false;
    return (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
           (tag.ReparseTag == IO_REPARSE_TAG_SYMLINK || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT);
}

Result<FileStatus> status_at(const std::string& path, bool follow_links)
{
    const std::optional<std::wstring> wide = windows_path(path);
    if (!wide)
        return not_a_name<FileStatus>();
    if (const std::optional<FileKind> kind = device_space_kind(*wide)) {
        // A pipe is there where the host could wait for one of its
        // instances (busy ones time out); a disk is told by its name alone.
        if (*kind == FileKind::fifo && !WaitNamedPipeW(wide->c_str(), 1) && GetLastError() != ERROR_SEM_TIMEOUT)
            return Result<FileStatus>::failure(last_windows_error());
        FileStatus device;
        device.kind = *kind;
        device.has_write_bits = true;
        return device;
    }
    const HANDLE handle = open_for_status(*wide, follow_links);
    if (handle == INVALID_HANDLE_VALUE)
        return Result<FileStatus>::failure(last_windows_error());
    Result<FileStatus> status = status_of_handle(handle);
    if (status.ok() && !follow_links && is_link(handle))
        status.value().kind = FileKind::symbolic_link;
    CloseHandle(handle);
    return status;
}

// Windows's real paths begin "\\?\" ("\\?\C:\Sounds", "\\?\UNC\server\share"),
// and a root's ends in "\" ("\\?\C:\"); the faces' paths are those that the
// user types, a root without "/" at its end ("C:").
std::string as_face_real_path(std::string path)
{
    if (path.rfind("//?/UNC/", 0) == 0)
        path = "//" + path.substr(8);
    else if (path.rfind("//?/", 0) == 0)
        path = path.substr(4);
    if (path.size() > 2 && path.back() == '/')
        path.pop_back();
    return path;
}

std::optional<std::wstring> current_folder_as_windows_has_it()
{
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0)
        return std::nullopt;
    std::wstring folder(size, L'\0');
    const DWORD length = GetCurrentDirectoryW(size, folder.data());
    if (length == 0 || length >= size)
        return std::nullopt;
    folder.resize(length);
    return folder;
}

}  // namespace

WindowsFileSystem::WindowsFileSystem() { SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS); }

Result<FileStatus> WindowsFileSystem::status(const std::string& path) { return status_at(path, true); }

Result<FileStatus> WindowsFileSystem::link_status(const std::string& path) { return status_at(path, false); }

Result<std::unique_ptr<File>> WindowsFileSystem::open(const std::string& path, const OpenRequest& request)
{
    std::optional<std::wstring> wide = windows_path(path);
    if (!wide)
        return not_a_name<std::unique_ptr<File>>();
    const DWORD disposition = request.create_if_missing ? OPEN_ALWAYS : OPEN_EXISTING;
    // The console device opens for reading or for writing, not both; for
    // both, its screen stands for it, which reads and writes as Linux's
    // /dev/tty does.
    if (request.access == FileAccess::read_write && names_the_console(*wide))
        wide = L"CONOUT$";
    // Opening a named pipe does not wait for its server (it fails at once
    // where the pipe is busy), so no_wait needs nothing more here.
    HANDLE handle = CreateFileW(wide->c_str(), access_of(request.access),
                                request.denies_writing ? kShareAllButWriting : kShareAll, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE)
        return std::unique_ptr<File>(std::make_unique<WindowsFile>(handle, false));
    const DWORD code = GetLastError();
    if (code == ERROR_SHARING_VIOLATION && (request.access != FileAccess::read || request.denies_writing)) {
        // Another program holds the file with writing denied, or writes it
        // where this open denies writing. A handle that only reads the
        // file's status stands for it, and refuses every lock, so that the
        // layers above meet the file as one that another process has
        // locked, as they do on Linux.
        handle = CreateFileW(wide->c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
        if (handle != INVALID_HANDLE_VALUE)
            return std::unique_ptr<File>(std::make_unique<WindowsFile>(handle, true));
        SetLastError(code);
    }
    // Linux opens a folder for reading and refuses to write one with
    // EISDIR; Windows refuses either with "access denied".
    if (code == ERROR_ACCESS_DENIED) {
        const Result<FileStatus> there = status(path);
        if (there.ok() && there.value().kind == FileKind::folder)
            return Result<std::unique_ptr<File>>::failure(EISDIR);
        SetLastError(code);
    }
    return Result<std::unique_ptr<File>>::failure(last_windows_error());
}

Status WindowsFileSystem::remove(const std::string& path)
{
    if (const Status allowed = removal_allowed(*this, path); !allowed.ok())
        return allowed;
    const std::optional<std::wstring> wide = windows_path(path);
    if (!DeleteFileW(wide->c_str()))
        return Status::failure(last_windows_error());
    return {};
}

Result<std::vector<std::string>> WindowsFileSystem::list(const std::string& folder)
{
    const std::optional<std::wstring> wide = windows_path(folder);
    if (!wide)
        return not_a_name<std::vector<std::string>>();
    std::wstring pattern = *wide;
    if (!pattern.empty() && pattern.back() != L'\\')
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW found{};
    const HANDLE search =
        FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    std::vector<std::string> names;
    if (search == INVALID_HANDLE_VALUE) {
        // A drive's root lists no "." and "..", so an empty root finds nothing.
        if (GetLastError() == ERROR_FILE_NOT_FOUND)
            return names;
        return Result<std::vector<std::string>>::failure(last_windows_error());
    }
    do {
        names.push_back(face_path(found.cFileName));
    } while (FindNextFileW(search, &found));
    const DWORD code = GetLastError();
    FindClose(search);
    if (code != ERROR_NO_MORE_FILES) {
        SetLastError(code);
        return Result<std::vector<std::string>>::failure(last_windows_error());
    }
    return names;
}

Result<std::string> WindowsFileSystem::real_path(const std::string& path)
{
    const std::optional<std::wstring> wide = windows_path(path);
    if (!wide)
        return not_a_name<std::string>();
    const HANDLE handle = open_for_status(*wide, true);
    if (handle == INVALID_HANDLE_VALUE)
        return Result<std::string>::failure(last_windows_error());
    std::wstring real(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(handle, real.data(), static_cast<DWORD>(real.size()), FILE_NAME_NORMALIZED);
    if (length >= real.size()) {
        real.resize(length + 1);
        length = GetFinalPathNameByHandleW(handle, real.data(), static_cast<DWORD>(real.size()), FILE_NAME_NORMALIZED);
    }
    const Error error = length == 0 ? last_windows_error() : Error{};
    CloseHandle(handle);
    if (error.failed())
        return Result<std::string>::failure(error);
    real.resize(length);
    return as_face_real_path(face_path(real));
}

Result<std::string> WindowsFileSystem::current_folder()
{
    const std::optional<std::wstring> here = current_folder_as_windows_has_it();
    if (!here)
        return Result<std::string>::failure(last_windows_error());
    Result<std::string> real = real_path(face_path(*here));
    if (!real.ok())
        return Result<std::string>::failure(Error{real.error_number(), face_path(*here)});
    return real;
}

std::vector<HostDrive> WindowsFileSystem::drive_letters()
{
    std::vector<HostDrive> drives;
    const DWORD present = GetLogicalDrives();
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if ((present & (DWORD{1} << (letter - 'A'))) != 0)
            drives.push_back(HostDrive{letter, std::string(1, letter) + ":"});
    }
    return drives;
}

std::optional<char> WindowsFileSystem::current_drive_letter()
{
    const std::optional<std::wstring> here = current_folder_as_windows_has_it();
    if (!here || here->size() < 2 || (*here)[1] != L':' || !std::iswalpha((*here)[0]))
        return std::nullopt;
    return static_cast<char>(std::towupper((*here)[0]));
}

// Windows's file systems compare names as CompareStringOrdinal does when
// told to ignore case: letter by letter, each in its upper case.
bool WindowsFileSystem::same_path(const std::string& a, const std::string& b)
{
    const std::optional<std::wstring> wide_a = windows_path(a);
    const std::optional<std::wstring> wide_b = windows_path(b);
    if (!wide_a || !wide_b)
        return a == b;
    return CompareStringOrdinal(wide_a->c_str(), static_cast<int>(wide_a->size()), wide_b->c_str(),
                                static_cast<int>(wide_b->size()), TRUE) == CSTR_EQUAL;
}

Result<std::uint64_t> WindowsFileSystem::free_bytes(const std::string& folder)
{
    std::optional<std::wstring> wide = windows_path(folder);
    if (!wide)
        return not_a_name<std::uint64_t>();
    // A folder on a network share is asked about with "\" at its end.
    if (wide->empty() || wide->back() != L'\\')
        *wide += L'\\';
    ULARGE_INTEGER for_caller{};
    if (!GetDiskFreeSpaceExW(wide->c_str(), &for_caller, nullptr, nullptr))
        return Result<std::uint64_t>::failure(last_windows_error());
    return static_cast<std::uint64_t>(for_caller.QuadPart);
}

// Windows sets no limit on the size of a process's files.
std::uint64_t WindowsFileSystem::file_size_limit() { return UINT64_MAX; }

FileSystem& host_file_system()
{
    static WindowsFileSystem files;
    return files;
}

}  // namespace host
