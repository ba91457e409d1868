#include "platform/dos/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace dos {

ErrorCode error_from_errno(int host_errno, bool is_path_lookup)
{
    switch (host_errno) {
    case ENOENT: return is_path_lookup ? kPathNotFound : kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ETXTBSY: return kAccessDenied;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EBADF: return kInvalidHandle;
    case ENOMEM: return kInsufficientMemory;
    case EROFS: return kWriteProtected;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return kDriveNotReady;
    default: return kGeneralFailure;
    }
}

namespace {

bool has_write_bits(const struct stat& st) { return (st.st_mode & 0222) != 0; }

std::string parent_of(const std::string& host)
{
    const std::size_t slash = host.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return "/";
    return host.substr(0, slash);
}

// A missing file in an existing folder is "file not found"; a missing
// folder on the way is "path not found".
ErrorCode missing_error(const std::string& host)
{
    struct stat st {};
    if (stat(parent_of(host).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return kFileNotFound;
    return kPathNotFound;
}

}  // namespace

FileTable::~FileTable()
{
    for (auto& file : m_files) {
        if (file)
            ::close(file->fd);
    }
}

FileTable::OpenFile* FileTable::find(Handle handle)
{
    if (handle < kFirstHandle)
        return nullptr;
    const std::size_t index = handle - kFirstHandle;
    if (index >= m_files.size() || !m_files[index])
        return nullptr;
    return &*m_files[index];
}

bool FileTable::held_with_writing_denied(dev_t device, ino_t inode) const
{
    for (const auto& file : m_files) {
        if (file && file->share == Share::deny_write && file->device == device && file->inode == inode)
            return true;
    }
    return false;
}

Result<Handle> FileTable::adopt(int fd, Access access, Share share)
{
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        const int saved = errno;
        ::close(fd);
        return Result<Handle>::failure(error_from_errno(saved));
    }
    OpenFile file{fd, st.st_dev, st.st_ino, access, share};
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        if (!m_files[i]) {
            m_files[i] = file;
            return static_cast<Handle>(kFirstHandle + i);
        }
    }
    if (m_files.size() == kMaxOpenFiles) {
        ::close(fd);
        return Result<Handle>::failure(kTooManyOpenFiles);
    }
    m_files.emplace_back(file);
    return static_cast<Handle>(kFirstHandle + m_files.size() - 1);
}

Result<Handle> FileTable::open(const std::string& dos_path, Access access, Share share)
{
    const auto resolved = m_drives.resolve(dos_path);
    if (!resolved.ok())
        return Result<Handle>::failure(resolved.error());
    const std::string& host = resolved.value().host;

    struct stat st {};
    if (stat(host.c_str(), &st) != 0)
        return Result<Handle>::failure(errno == ENOENT ? missing_error(host) : error_from_errno(errno));
    if (S_ISDIR(st.st_mode))
        return Result<Handle>::failure(kAccessDenied);
    if (access != Access::read && (!has_write_bits(st) || held_with_writing_denied(st.st_dev, st.st_ino)))
        return Result<Handle>::failure(kAccessDenied);
    if (share == Share::deny_write) {
        for (const auto& file : m_files) {
            if (file && file->device == st.st_dev && file->inode == st.st_ino && file->access != Access::read)
                return Result<Handle>::failure(kSharingViolation);
        }
    }

    const int flags = access == Access::read ? O_RDONLY : access == Access::write ? O_WRONLY : O_RDWR;
    const int fd = ::open(host.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return Result<Handle>::failure(error_from_errno(errno));
    return adopt(fd, access, share);
}

Result<Handle> FileTable::create(const std::string& dos_path)
{
    const auto resolved = m_drives.resolve(dos_path);
    if (!resolved.ok())
        return Result<Handle>::failure(resolved.error());
    const std::string& host = resolved.value().host;

    struct stat st {};
    if (stat(host.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode) || !has_write_bits(st) || held_with_writing_denied(st.st_dev, st.st_ino))
            return Result<Handle>::failure(kAccessDenied);
    } else {
        struct stat folder {};
        if (stat(parent_of(host).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
            return Result<Handle>::failure(kPathNotFound);
        if (!has_write_bits(folder))
            return Result<Handle>::failure(kAccessDenied);
    }
    const int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return Result<Handle>::failure(error_from_errno(errno, true));
    return adopt(fd, Access::read_write, Share::compatibility);
}

Result<std::uint16_t> FileTable::read(Handle handle, void* buffer, std::uint16_t count)
{
    OpenFile* file = find(handle);
    if (file == nullptr || file->access == Access::write)
        return Result<std::uint16_t>::failure(file == nullptr ? kInvalidHandle : kAccessDenied);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(file->fd, static_cast<char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Result<std::uint16_t>::failure(error_from_errno(errno));
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::uint16_t>(done);
}

Result<std::uint16_t> FileTable::write(Handle handle, const void* buffer, std::uint16_t count)
{
    OpenFile* file = find(handle);
    if (file == nullptr || file->access == Access::read)
        return Result<std::uint16_t>::failure(file == nullptr ? kInvalidHandle : kAccessDenied);

    struct stat st {};
    if (fstat(file->fd, &st) != 0)
        return Result<std::uint16_t>::failure(error_from_errno(errno));
    const off_t position = lseek(file->fd, 0, SEEK_CUR);
    if (position < 0)
        return Result<std::uint16_t>::failure(error_from_errno(errno));
    const std::uint64_t end = static_cast<std::uint64_t>(position) + count;
    const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    const std::uint64_t growth = end > size ? end - size : 0;
    const std::uint64_t fitting = m_disk.fitting_growth(growth);
    const std::size_t allowed = count - static_cast<std::size_t>(growth - fitting);

    std::size_t done = 0;
    while (done < allowed) {
        const ssize_t n = ::write(file->fd, static_cast<const char*>(buffer) + done, allowed - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == ENOSPC)
            break;
        if (n < 0)
            return Result<std::uint16_t>::failure(error_from_errno(errno));
        done += static_cast<std::size_t>(n);
    }
    const std::uint64_t new_end = static_cast<std::uint64_t>(position) + done;
    m_disk.consume(new_end > size ? new_end - size : 0);
    if (m_on_transfer && done > 0)
        m_on_transfer(done);
    return static_cast<std::uint16_t>(done);
}

Result<std::uint32_t> FileTable::seek(Handle handle, std::int32_t offset, SeekOrigin origin)
{
    OpenFile* file = find(handle);
    if (file == nullptr)
        return Result<std::uint32_t>::failure(kInvalidHandle);
    const int whence = origin == SeekOrigin::start ? SEEK_SET : origin == SeekOrigin::current ? SEEK_CUR : SEEK_END;
    // DOS takes a start-relative position as an unsigned 32-bit number.
    const off_t host_offset = origin == SeekOrigin::start ? static_cast<off_t>(static_cast<std::uint32_t>(offset))
                                                          : static_cast<off_t>(offset);
    const off_t position = lseek(file->fd, host_offset, whence);
    if (position < 0)
        return Result<std::uint32_t>::failure(error_from_errno(errno));
    return static_cast<std::uint32_t>(position);
}

Result<std::uint32_t> FileTable::size(Handle handle)
{
    OpenFile* file = find(handle);
    if (file == nullptr)
        return Result<std::uint32_t>::failure(kInvalidHandle);
    struct stat st {};
    if (fstat(file->fd, &st) != 0)
        return Result<std::uint32_t>::failure(error_from_errno(errno));
    return static_cast<std::uint32_t>(st.st_size);
}

Status FileTable::close(Handle handle)
{
    OpenFile* file = find(handle);
    if (file == nullptr)
        return Status::failure(kInvalidHandle);
    const int result = ::close(file->fd);
    const int saved = errno;
    m_files[handle - kFirstHandle].reset();
    if (result != 0)
        return Status::failure(error_from_errno(saved));
    return {};
}

Status FileTable::remove(const std::string& dos_path)
{
    const auto resolved = m_drives.resolve(dos_path);
    if (!resolved.ok())
        return Status::failure(resolved.error());
    const std::string& host = resolved.value().host;
    struct stat st {};
    if (lstat(host.c_str(), &st) != 0)
        return Status::failure(errno == ENOENT ? missing_error(host) : error_from_errno(errno));
    if (S_ISDIR(st.st_mode) || (!S_ISLNK(st.st_mode) && !has_write_bits(st)))
        return Status::failure(kAccessDenied);
    if (!S_ISLNK(st.st_mode) && held_with_writing_denied(st.st_dev, st.st_ino))
        return Status::failure(kSharingViolation);
    if (::unlink(host.c_str()) != 0)
        return Status::failure(error_from_errno(errno));
    return {};
}

}  // namespace dos
