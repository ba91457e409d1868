#include "platform/dos/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/config/shown_text.h"
#include "platform/host/write_all.h"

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

// The largest size and end position a DOS file can have.
constexpr std::uint64_t kMaxDosFileSize = UINT32_MAX;

bool has_write_bits(const struct stat& st) { return (st.st_mode & 0222) != 0; }

bool names_a_folder(const std::string& dos_path)
{
    return !dos_path.empty() && (dos_path.back() == '\\' || dos_path.back() == '/');
}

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

// Takes a host lock without waiting: shared for a file held with writing
// denied, exclusive for one open for writing (see host/run_files.h).
bool lock(int fd, int operation)
{
    while (flock(fd, operation | LOCK_NB) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

ErrorCode create_error(const host::OutputFile& output)
{
    switch (output.refusal) {
    case host::OutputRefusal::no_folder: return kPathNotFound;
    case host::OutputRefusal::host_error: return error_from_errno(output.host_errno, true);
    default: return kAccessDenied;
    }
}

}  // namespace

FileTable::~FileTable()
{
    for (auto& file : m_files) {
        if (file) {
            m_run_files.release(file->hold);
            ::close(file->fd);
        }
    }
}

void FileTable::set_device(Handle handle, std::unique_ptr<Device> device)
{
    assert(handle < kFirstHandle);
    m_devices[handle] = std::move(device);
}

Device* FileTable::device(Handle handle) const { return handle < kFirstHandle ? m_devices[handle].get() : nullptr; }

FileTable::OpenFile* FileTable::find(Handle handle)
{
    if (handle < kFirstHandle)
        return nullptr;
    const std::size_t index = handle - kFirstHandle;
    if (index >= m_files.size() || !m_files[index])
        return nullptr;
    return &*m_files[index];
}

void FileTable::changed_through(const OpenFile& writer)
{
    for (auto& file : m_files) {
        if (!file || &*file == &writer || !file->cache || file->identity != writer.identity)
            continue;
        struct stat st {};
        file->cache->drop(fstat(writer.fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0);
    }
}

Result<Handle> FileTable::adopt(int fd, const struct stat& st, Access access, Share share)
{
    const host::FileUse use{access != Access::read, share == Share::deny_write};
    OpenFile file{fd,
                  host::FileIdentity::of(st),
                  m_run_files.hold(st, host::FileHolder::program, use),
                  access,
                  share,
                  S_ISREG(st.st_mode),
                  0,
                  std::nullopt};
    if (access == Access::read && file.is_disk_file)
        file.cache.emplace(static_cast<std::uint64_t>(st.st_size));
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        if (!m_files[i]) {
            m_files[i] = std::move(file);
            return static_cast<Handle>(kFirstHandle + i);
        }
    }
    if (m_files.size() == kMaxOpenFiles) {
        m_run_files.release(file.hold);
        ::close(fd);
        return Result<Handle>::failure(kTooManyOpenFiles);
    }
    m_files.emplace_back(std::move(file));
    return static_cast<Handle>(kFirstHandle + m_files.size() - 1);
}

Result<Handle> FileTable::open(const std::string& dos_path, Access access, Share share)
{
    if (names_a_folder(dos_path))
        return Result<Handle>::failure(kPathNotFound);
    const auto resolved = m_drives.resolve(dos_path);
    if (!resolved.ok())
        return Result<Handle>::failure(resolved.error());
    const std::string& host = resolved.value().host;

    struct stat st {};
    if (stat(host.c_str(), &st) != 0)
        return Result<Handle>::failure(errno == ENOENT ? missing_error(host) : error_from_errno(errno));
    if (!S_ISREG(st.st_mode) && !S_ISCHR(st.st_mode))
        return Result<Handle>::failure(kAccessDenied);
    if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > kMaxDosFileSize) {
        std::fprintf(stderr, "%s: %lld bytes, more than a DOS file can hold (4 GiB - 1); not opened\n",
                     config::shown_text(host).c_str(), static_cast<long long>(st.st_size));
        return Result<Handle>::failure(kAccessDenied);
    }
    const host::FileIdentity identity = host::FileIdentity::of(st);
    if (access != Access::read && (!has_write_bits(st) || m_run_files.denier(identity)))
        return Result<Handle>::failure(kAccessDenied);
    // A file being written is not read with writing denied; one that the
    // host writes is not read at all.
    const std::optional<host::FileHolder> writer = m_run_files.writer(identity);
    if (writer && (share == Share::deny_write || *writer != host::FileHolder::program))
        return Result<Handle>::failure(kSharingViolation);

    const int flags = access == Access::read ? O_RDONLY : access == Access::write ? O_WRONLY : O_RDWR;
    const int fd = ::open(host.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return Result<Handle>::failure(error_from_errno(errno));
    if (fstat(fd, &st) != 0) {
        const int saved = errno;
        ::close(fd);
        return Result<Handle>::failure(error_from_errno(saved));
    }
    if (S_ISREG(st.st_mode)) {
        const bool locked = access != Access::read ? lock(fd, LOCK_EX)
                                                   : share != Share::deny_write || lock(fd, LOCK_SH);
        if (!locked) {
            ::close(fd);
            return Result<Handle>::failure(access != Access::read ? kAccessDenied : kSharingViolation);
        }
    }
    return adopt(fd, st, access, share);
}

Result<Handle> FileTable::create(const std::string& dos_path)
{
    if (names_a_folder(dos_path))
        return Result<Handle>::failure(kPathNotFound);
    const auto resolved = m_drives.resolve(dos_path);
    if (!resolved.ok())
        return Result<Handle>::failure(resolved.error());

    // The file is emptied only once this handle holds it alone, so that a
    // file another program reads or writes is left as it is.
    const host::OutputFile output = m_run_files.open_output(resolved.value().host);
    if (!output.ok())
        return Result<Handle>::failure(create_error(output));
    if (output.is_regular() && ftruncate(output.fd, 0) != 0) {
        const int saved = errno;
        ::close(output.fd);
        return Result<Handle>::failure(error_from_errno(saved));
    }
    return adopt(output.fd, output.st, Access::read_write, Share::compatibility);
}

Result<std::uint16_t> FileTable::read(Handle handle, void* buffer, std::uint16_t count)
{
    if (Device* standard = device(handle))
        return standard->read(buffer, count);
    OpenFile* file = find(handle);
    if (file == nullptr || file->access == Access::write)
        return Result<std::uint16_t>::failure(file == nullptr ? kInvalidHandle : kAccessDenied);
    if (file->cache) {
        const auto got = file->cache->read(file->fd, file->position, buffer, count);
        if (got.ok())
            file->position += got.value();
        return got;
    }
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
    file->position += done;
    return static_cast<std::uint16_t>(done);
}

Result<std::uint16_t> FileTable::write(Handle handle, const void* buffer, std::uint16_t count)
{
    if (Device* standard = device(handle))
        return standard->write(buffer, count);
    OpenFile* file = find(handle);
    if (file == nullptr || file->access == Access::read)
        return Result<std::uint16_t>::failure(file == nullptr ? kInvalidHandle : kAccessDenied);

    std::size_t allowed = count;
    if (file->is_disk_file)
        allowed = file->position >= kMaxDosFileSize
                      ? 0
                      : static_cast<std::size_t>(std::min<std::uint64_t>(count, kMaxDosFileSize - file->position));
    std::uint64_t size = 0;
    if (m_disk.is_limited()) {
        struct stat st {};
        if (fstat(file->fd, &st) != 0)
            return Result<std::uint16_t>::failure(error_from_errno(errno));
        size = static_cast<std::uint64_t>(st.st_size);
        const std::uint64_t end = file->position + allowed;
        const std::uint64_t growth = end > size ? end - size : 0;
        allowed -= static_cast<std::size_t>(growth - m_disk.fitting_growth(growth));
    }

    // A full host disk, and a host limit on file sizes, come back as a
    // short write, as a full disk does on DOS.
    const host::WriteOutcome outcome = host::write_all(file->fd, buffer, allowed);
    if (!outcome.ok() && outcome.error != ENOSPC && outcome.error != EFBIG)
        return Result<std::uint16_t>::failure(error_from_errno(outcome.error));
    const std::size_t done = outcome.written;
    file->position += done;
    if (m_disk.is_limited())
        m_disk.consume(file->position > size ? file->position - size : 0);
    if (done > 0)
        changed_through(*file);
    if (m_on_transfer && done > 0)
        m_on_transfer(done);
    return static_cast<std::uint16_t>(done);
}

Result<std::uint32_t> FileTable::seek(Handle handle, std::int32_t offset, SeekOrigin origin)
{
    OpenFile* file = find(handle);
    if (file == nullptr)
        return Result<std::uint32_t>::failure(kInvalidHandle);
    // DOS takes a start-relative position as an unsigned 32-bit number.
    std::int64_t target = static_cast<std::uint32_t>(offset);
    if (origin == SeekOrigin::current) {
        target = static_cast<std::int64_t>(file->position) + offset;
    } else if (origin == SeekOrigin::end) {
        struct stat st {};
        if (fstat(file->fd, &st) != 0)
            return Result<std::uint32_t>::failure(error_from_errno(errno));
        target = static_cast<std::int64_t>(st.st_size) + offset;
    }
    if (target < 0)
        return Result<std::uint32_t>::failure(error_from_errno(EINVAL));
    // Reads through the cache leave the host's position alone; every other
    // handle reads and writes at the host's position.
    if (!file->cache && lseek(file->fd, static_cast<off_t>(target), SEEK_SET) < 0)
        return Result<std::uint32_t>::failure(error_from_errno(errno));
    file->position = static_cast<std::uint64_t>(target);
    return static_cast<std::uint32_t>(target);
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
    m_run_files.release(file->hold);
    const int result = ::close(file->fd);
    const int saved = errno;
    m_files[handle - kFirstHandle].reset();
    if (result != 0)
        return Status::failure(error_from_errno(saved));
    return {};
}

Status FileTable::remove(const std::string& dos_path)
{
    if (names_a_folder(dos_path))
        return Status::failure(kPathNotFound);
    const auto resolved = m_drives.resolve(dos_path);
    if (!resolved.ok())
        return Status::failure(resolved.error());
    const std::string& host = resolved.value().host;
    struct stat st {};
    if (lstat(host.c_str(), &st) != 0)
        return Status::failure(errno == ENOENT ? missing_error(host) : error_from_errno(errno));
    // Only a disk file is deleted, or a link that leads to one or nowhere: a
    // device, a FIFO or a socket at the path stays.
    struct stat target {};
    const bool is_link = S_ISLNK(st.st_mode);
    if (is_link ? stat(host.c_str(), &target) == 0 && !S_ISREG(target.st_mode) : !S_ISREG(st.st_mode))
        return Status::failure(kAccessDenied);
    if (!is_link && !has_write_bits(st))
        return Status::failure(kAccessDenied);
    if (!is_link && m_run_files.denier(host::FileIdentity::of(st)))
        return Status::failure(kSharingViolation);
    if (::unlink(host.c_str()) != 0)
        return Status::failure(error_from_errno(errno));
    return {};
}

}  // namespace dos
