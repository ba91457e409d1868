#include "platform/host/files/linux_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host/files/linux_file_system.h"
#include "platform/host/files/write_all.h"

namespace host {

namespace {

// read_once(into, size, done) makes one read call for the bytes that follow
// the first done ones.
template <class ReadOnce>
Result<std::size_t> read_loop(void* bytes, std::size_t count, ReadOnce read_once)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = read_once(static_cast<char*>(bytes) + done, count - done, done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Result<std::size_t>::failure(errno);
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

}  // namespace

LinuxFile::~LinuxFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Result<std::size_t> LinuxFile::read_at(void* bytes, std::size_t count, std::uint64_t offset)
{
    return read_loop(bytes, count, [this, offset](char* into, std::size_t size, std::size_t done) {
        return ::pread(m_fd, into, size, static_cast<off_t>(offset + done));
    });
}

Written LinuxFile::write_at(const void* bytes, std::size_t count, std::uint64_t offset)
{
    return write_all_at(m_fd, bytes, count, offset);
}

Result<std::size_t> LinuxFile::read(void* bytes, std::size_t count)
{
    return read_loop(bytes, count, [this](char* into, std::size_t size, std::size_t) { return ::read(m_fd, into, size); });
}

Written LinuxFile::write(const void* bytes, std::size_t count) { return write_all(m_fd, bytes, count); }

Status LinuxFile::seek(std::uint64_t position)
{
    if (lseek(m_fd, static_cast<off_t>(position), SEEK_SET) < 0)
        return Status::failure(errno);
    return {};
}

Result<FileStatus> LinuxFile::status() const
{
    struct stat st {};
    if (fstat(m_fd, &st) != 0)
        return Result<FileStatus>::failure(errno);
    return status_of(st);
}

Status LinuxFile::truncate(std::uint64_t size_bytes)
{
    while (ftruncate(m_fd, static_cast<off_t>(size_bytes)) != 0) {
        if (errno != EINTR)
            return Status::failure(errno);
    }
    return {};
}

// Only file systems that keep a reservation for the writes into it count:
// ext2/3/4, XFS and tmpfs. Copy-on-write ones (btrfs and the like) allocate
// anew at every write, and overlay, network and user-space ones hand the
// space to a file system that may do the same.
bool LinuxFile::keeps_reservations() const
{
    if (!m_keeps_reservations) {
        struct statfs fs {};
        const bool known = fstatfs(m_fd, &fs) == 0;
        switch (known ? static_cast<unsigned long>(fs.f_type) : 0) {
        case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
        case XFS_SUPER_MAGIC:
        case TMPFS_MAGIC: m_keeps_reservations = true; break;
        default: m_keeps_reservations = false; break;
        }
    }
    return *m_keeps_reservations;
}

Status LinuxFile::reserve(std::uint64_t offset, std::uint64_t length)
{
    if (!keeps_reservations())
        return Status::failure(EOPNOTSUPP);
    while (fallocate(m_fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset), static_cast<off_t>(length)) != 0) {
        if (errno == EINTR)
            continue;
        // A file system without reservations says so at the first one.
        return Status::failure(errno == ENOSYS ? EOPNOTSUPP : errno);
    }
    return {};
}

bool LinuxFile::is_terminal() const { return isatty(m_fd) == 1; }

bool LinuxFile::try_lock(FileLock lock)
{
    const int operation = lock == FileLock::exclusive ? LOCK_EX : LOCK_SH;
    while (flock(m_fd, operation | LOCK_NB) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

Status LinuxFile::close()
{
    const int fd = m_fd;
    m_fd = -1;
    if (fd >= 0 && ::close(fd) != 0)
        return Status::failure(errno);
    return {};
}

}  // namespace host
