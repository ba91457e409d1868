/*
 * Answers the host's questions about paths with Linux system calls and opens paths as LinuxFile
 * objects. A path is looked up afresh at each call and no state is kept between calls. Failures
 * come back as errno inside the Result or Status, except in file_size_limit, which falls back to
 * no limit. stat, lstat and an open file's fstat all pass through status_of, so a file has the
 * same identity whichever way it was reached.
 */
#include "platform/host/files/linux_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/host/files/linux_file.h"

namespace host {

namespace {

// The mask drops the permission bits, which would otherwise keep any case from matching. A
// symbolic link shows up through link_status, since stat reports the link's target instead.
FileKind kind_of(mode_t mode)
{
    switch (mode & S_IFMT) {
    case S_IFREG: return FileKind::regular;
    case S_IFDIR: return FileKind::folder;
    case S_IFCHR: return FileKind::character_device;
    case S_IFIFO: return FileKind::fifo;
    case S_IFSOCK: return FileKind::socket;
    case S_IFBLK: return FileKind::block_device;
    case S_IFLNK: return FileKind::symbolic_link;
    default: return FileKind::other;
    }
}

int open_flags(FileAccess access)
{
    switch (access) {
    case FileAccess::read: return O_RDONLY;
    case FileAccess::write: return O_WRONLY;
    case FileAccess::read_write: return O_RDWR;
    }
    // Reached only by a value outside the enumeration.
    return O_RDONLY;
}

// The host keeps the name a deleted current folder had.
std::string deleted_folder_name()
{
    char buffer[4096];
    // readlink writes no terminating zero, so the string is built from the returned length; a
    // longer target is cut off at 4095 bytes.
    const ssize_t n = readlink("/proc/self/cwd", buffer, sizeof buffer - 1);
    if (n <= 0)
        return "(unknown)";
    std::string name(buffer, static_cast<std::size_t>(n));
    const std::string mark = " (deleted)";
    // Linux appends the mark to the link's text: "/tmp/work (deleted)" becomes "/tmp/work". A text
    // that is nothing but the mark is kept, so the name never ends up empty.
    if (name.size() > mark.size() && name.compare(name.size() - mark.size(), mark.size(), mark) == 0)
        name.resize(name.size() - mark.size());
    return name;
}

}  // namespace

FileStatus status_of(const struct stat& st)
{
    FileStatus status;
    status.kind = kind_of(st.st_mode);
    status.size_bytes = static_cast<std::uint64_t>(st.st_size);
    // Any one of the owner, group and other bits is enough: 0444 gives false, 0464 gives true.
    // This describes the file, not whether this process may write it.
    status.has_write_bits = (st.st_mode & 0222) != 0;
    // An inode number is unique only within its device, so both are needed to tell files apart.
    status.identity = FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    return status;
}

Result<FileStatus> LinuxFileSystem::status(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return Result<FileStatus>::failure(errno);
    return status_of(st);
}

Result<FileStatus> LinuxFileSystem::link_status(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return Result<FileStatus>::failure(errno);
    return status_of(st);
}

Result<std::unique_ptr<File>> LinuxFileSystem::open(const std::string& path, const OpenRequest& request)
{
    // A terminal opened here does not become the controlling one, and the descriptor does not pass
    // to a program started with exec. Without O_TRUNC an existing file keeps its contents.
    int flags = open_flags(request.access) | O_NOCTTY | O_CLOEXEC;
    if (request.create_if_missing)
        flags |= O_CREAT;
    if (request.no_wait)
        flags |= O_NONBLOCK;
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0)
        return Result<std::unique_ptr<File>>::failure(errno);
    // The object owns the descriptor before the next step can fail, so the early return closes it;
    // errno is read before that happens.
    auto file = std::make_unique<LinuxFile>(fd);
    // O_NONBLOCK is wanted for the open alone. Left on, later reads and writes could fail with
    // EAGAIN instead of waiting.
    if (request.no_wait && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        return Result<std::unique_ptr<File>>::failure(errno);
    return std::unique_ptr<File>(std::move(file));
}

Status LinuxFileSystem::remove(const std::string& path)
{
    if (const Status allowed = removal_allowed(*this, path); !allowed.ok())
        return allowed;
    // unlink takes away a symbolic link itself and leaves its target.
    if (::unlink(path.c_str()) != 0)
        return Status::failure(errno);
    return {};
}

Result<std::vector<std::string>> LinuxFileSystem::list(const std::string& folder)
{
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return Result<std::vector<std::string>>::failure(errno);
    std::vector<std::string> names;
    // Names are neither sorted nor filtered, so "." and ".." are among them.
    while (const dirent* entry = readdir(dir))
        names.emplace_back(entry->d_name);
    closedir(dir);
    return names;
}

Result<std::string> LinuxFileSystem::real_path(const std::string& path)
{
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return Result<std::string>::failure(errno);
    std::string text = real;
    // realpath allocated the text with malloc, so it is copied first and then given back with
    // free.
    std::free(real);
    return text;
}

Result<std::string> LinuxFileSystem::current_folder()
{
    Result<std::string> here = real_path(".");
    // A deleted current folder can no longer be resolved; the error then carries its former name
    // beside the error number.
    if (!here.ok())
        return Result<std::string>::failure(Error{here.error_number(), deleted_folder_name()});
    return here;
}

Result<std::uint64_t> LinuxFileSystem::free_bytes(const std::string& folder)
{
    struct statvfs fs {};
    if (statvfs(folder.c_str(), &fs) != 0)
        return Result<std::uint64_t>::failure(errno);
    // f_bavail leaves out the blocks reserved for root and counts in units of f_frsize: 1000
    // blocks of 4096 give 4096000 bytes. The cast makes the product 64 bits wide.
    return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}

std::uint64_t LinuxFileSystem::file_size_limit()
{
    struct rlimit limit {};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return UINT64_MAX;
    return limit.rlim_cur;
}

FileSystem& host_file_system()
{
    // Built at the first call and shared by all callers, who must not delete it.
    static LinuxFileSystem files;
    return files;
}

}  // namespace host
