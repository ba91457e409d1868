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

#include "facts/shown_text.h"
#include "platform/host/files/write_all.h"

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

// The host error of a write-out of the handle's gathered bytes, which the
// next call on the handle that can fail reports.
ErrorCode write_out_error(WriteBehind* behind)
{
    const int host_errno = behind != nullptr ? behind->take_error() : 0;
    return host_errno == 0 ? kNoError : error_from_errno(host_errno);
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

FileTable::~FileTable() { close_all(); }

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

namespace {

// The file's length as the program sees it: with the bytes gathered for it.
Result<std::uint64_t> length_with_gathered(int fd, const WriteBehind* behind)
{
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return Result<std::uint64_t>::failure(error_from_errno(errno));
    const auto length = static_cast<std::uint64_t>(st.st_size);
    return behind != nullptr ? std::max(length, behind->gathered_end()) : length;
}

}  // namespace

void FileTable::changed_through(const OpenFile& writer)
{
    for (auto& file : m_files) {
        if (!file || &*file == &writer || !file->cache || file->identity != writer.identity)
            continue;
        const Result<std::uint64_t> length = length_with_gathered(writer.fd, writer.behind.get());
        file->cache->drop(length.ok() ? length.value() : 0);
    }
}

void FileTable::write_out_writers_of(const host::FileIdentity& identity)
{
    for (auto& file : m_files) {
        if (file && file->behind && file->identity == identity)
            file->behind->write_out();
    }
}

void FileTable::write_out_all()
{
    for (auto& file : m_files) {
        if (file && file->behind)
            file->behind->write_out();
    }
}

int FileTable::release(OpenFile& file)
{
    int host_errno = 0;
    if (file.behind) {
        file.behind->write_out();
        file.behind->give_back();
        host_errno = file.behind->take_error();
        // Gone before the descriptor, which the end of the process must no
        // longer write to.
        file.behind.reset();
    }
    m_run_files.release(file.hold);
    if (::close(file.fd) != 0 && host_errno == 0)
        host_errno = errno;
    return host_errno;
}

std::vector<UnwrittenFile> FileTable::close_all()
{
    std::vector<UnwrittenFile> unwritten;
    for (auto& file : m_files) {
        if (!file)
            continue;
        if (const int host_errno = release(*file); host_errno != 0)
            unwritten.push_back({file->host_path, host_errno});
        file.reset();
    }
    return unwritten;
}

Result<Handle> FileTable::adopt(int fd, const struct stat& st, Access access, Share share, std::string host_path)
{
    std::size_t index = 0;
    while (index < m_files.size() && m_files[index])
        ++index;
    if (index == kMaxOpenFiles) {
        ::close(fd);
        return Result<Handle>::failure(kTooManyOpenFiles);
    }
    if (index == m_files.size())
        m_files.emplace_back();

    const host::FileUse use{access != Access::read, share == Share::deny_write};
    OpenFile& file = m_files[index].emplace();
    file.fd = fd;
    file.identity = host::FileIdentity::of(st);
    file.hold = m_run_files.hold(st, host::FileHolder::program, use);
    file.access = access;
    file.share = share;
    file.is_disk_file = S_ISREG(st.st_mode);
    file.host_path = std::move(host_path);
    if (access == Access::read && file.is_disk_file)
        file.cache.emplace(static_cast<std::uint64_t>(st.st_size));
    if (access != Access::read && file.is_disk_file && m_write_behind)
        file.behind = std::make_unique<WriteBehind>(fd);
    return static_cast<Handle>(kFirstHandle + index);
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
    // What another handle gathered for the file is part of it from now on.
    write_out_writers_of(host::FileIdentity::of(st));
    if (!S_ISREG(st.st_mode) && !S_ISCHR(st.st_mode))
        return Result<Handle>::failure(kAccessDenied);
    if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > kMaxDosFileSize) {
        std::fprintf(stderr, "%s: %lld bytes, more than a DOS file can hold (4 GiB - 1); not opened\n",
                     facts::shown_text(host).c_str(), static_cast<long long>(st.st_size));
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
    return adopt(fd, st, access, share, host);
}

Result<Handle> FileTable::create(const std::string& dos_path)
{
    if (names_a_folder(dos_path))
        return Result<Handle>::failure(kPathNotFound);
    const auto resolved = m_drives.resolve(dos_path);
    if (!resolved.ok())
        return Result<Handle>::failure(resolved.error());

    // What another handle gathered for a file of that name reaches it
    // before the create decides on it, as every write before a create has.
    if (struct stat existing {}; stat(resolved.value().host.c_str(), &existing) == 0)
        write_out_writers_of(host::FileIdentity::of(existing));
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
    return adopt(output.fd, output.st, Access::read_write, Share::compatibility, resolved.value().host);
}

Result<std::uint16_t> FileTable::read(Handle handle, void* buffer, std::uint16_t count)
{
    if (Device* standard = device(handle))
        return standard->read(buffer, count);
    OpenFile* file = find(handle);
    if (file == nullptr || file->access == Access::write)
        return Result<std::uint16_t>::failure(file == nullptr ? kInvalidHandle : kAccessDenied);
    write_out_writers_of(file->identity);
    if (const ErrorCode error = write_out_error(file->behind.get()); error != kNoError)
        return Result<std::uint16_t>::failure(error);
    if (file->cache) {
        const auto got = file->cache->read(file->fd, file->position, buffer, count);
        if (got.ok())
            file->position += got.value();
        return got;
    }
    // A disk file is read at DOS's file pointer, which the host's follows
    // only for a character device (/dev/zero).
    std::size_t done = 0;
    while (done < count) {
        char* into = static_cast<char*>(buffer) + done;
        const ssize_t n = file->is_disk_file
                              ? ::pread(file->fd, into, count - done, static_cast<off_t>(file->position + done))
                              : ::read(file->fd, into, count - done);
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
    if (const ErrorCode error = write_out_error(file->behind.get()); error != kNoError)
        return Result<std::uint16_t>::failure(error);

    std::size_t allowed = count;
    if (file->is_disk_file)
        allowed = file->position >= kMaxDosFileSize
                      ? 0
                      : static_cast<std::size_t>(std::min<std::uint64_t>(count, kMaxDosFileSize - file->position));
    // Where the file may end at most: a DOS file's largest size, and what
    // the disk's free space as set leaves it.
    std::uint64_t limit_end = kMaxDosFileSize;
    std::uint64_t size = 0;
    if (m_disk.is_limited()) {
        const Result<std::uint64_t> length = length_with_gathered(file->fd, file->behind.get());
        if (!length.ok())
            return Result<std::uint16_t>::failure(length.error());
        size = length.value();
        const std::uint64_t end = file->position + allowed;
        const std::uint64_t growth = end > size ? end - size : 0;
        allowed -= static_cast<std::size_t>(growth - m_disk.fitting_growth(growth));
        limit_end = std::min(limit_end, size + std::min(m_disk.free_bytes(), kMaxDosFileSize));
    }

    std::size_t done = allowed;
    if (!file->behind || !file->behind->gather(file->position, buffer, allowed, limit_end)) {
        if (const ErrorCode error = write_out_error(file->behind.get()); error != kNoError)
            return Result<std::uint16_t>::failure(error);
        // A full host disk, and a host limit on file sizes, come back as a
        // short write, as a full disk does on DOS.
        const host::WriteOutcome outcome = file->is_disk_file
                                               ? host::write_all_at(file->fd, buffer, allowed, file->position)
                                               : host::write_all(file->fd, buffer, allowed);
        if (!outcome.ok() && outcome.error != ENOSPC && outcome.error != EFBIG)
            return Result<std::uint16_t>::failure(error_from_errno(outcome.error));
        done = outcome.written;
    }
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
    write_out_writers_of(file->identity);
    if (const ErrorCode error = write_out_error(file->behind.get()); error != kNoError)
        return Result<std::uint32_t>::failure(error);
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
    // A disk file is read and written at DOS's file pointer; a character
    // device (/dev/null) at the host's position.
    if (!file->is_disk_file && lseek(file->fd, static_cast<off_t>(target), SEEK_SET) < 0)
        return Result<std::uint32_t>::failure(error_from_errno(errno));
    file->position = static_cast<std::uint64_t>(target);
    return static_cast<std::uint32_t>(target);
}

Result<std::uint32_t> FileTable::size(Handle handle)
{
    OpenFile* file = find(handle);
    if (file == nullptr)
        return Result<std::uint32_t>::failure(kInvalidHandle);
    write_out_writers_of(file->identity);
    if (const ErrorCode error = write_out_error(file->behind.get()); error != kNoError)
        return Result<std::uint32_t>::failure(error);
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
    const int host_errno = release(*file);
    m_files[handle - kFirstHandle].reset();
    if (host_errno != 0)
        return Status::failure(error_from_errno(host_errno));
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
    write_out_writers_of(host::FileIdentity::of(is_link ? target : st));
    if (::unlink(host.c_str()) != 0)
        return Status::failure(error_from_errno(errno));
    return {};
}

}  // namespace dos
