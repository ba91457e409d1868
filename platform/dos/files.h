// DOS file handles on the host's files: open, create, read, write, seek,
// size, close and delete, with DOS error numbers, real share modes and the
// disk's free space.
//
// Share modes are real: while a handle holds a file open with writing
// denied, no path that reaches the same file (same device and inode: the
// same name, a hard link, a symbolic link) can be created, truncated or
// opened for writing. A file or folder without any write permission bit
// counts as read-only, as DOS's read-only attribute does, also for root.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/drives.h"
#include "platform/dos/result.h"

namespace dos {

using Handle = std::uint16_t;

enum class Access { read, write, read_write };
enum class Share { compatibility, deny_write };
enum class SeekOrigin { start, current, end };

// What the disk still holds. Without a setting the host's real free space
// is reported and writes are limited only by the host disk.
class DiskSpace {
public:
    explicit DiskSpace(std::optional<std::uint64_t> free_bytes) : m_free(free_bytes) {}

    bool is_limited() const { return m_free.has_value(); }
    std::uint64_t free_bytes() const { return m_free.value_or(0); }
    // Of a write that would grow a file by growth bytes, how many of them fit.
    std::uint64_t fitting_growth(std::uint64_t growth) const
    {
        return m_free ? std::min(growth, *m_free) : growth;
    }
    void consume(std::uint64_t growth)
    {
        if (m_free)
            *m_free -= std::min(growth, *m_free);
    }

private:
    std::optional<std::uint64_t> m_free;
};

class FileTable {
public:
    FileTable(const Drives& drives, DiskSpace& disk) : m_drives(drives), m_disk(disk) {}
    ~FileTable();
    FileTable(const FileTable&) = delete;
    FileTable& operator=(const FileTable&) = delete;

    Result<Handle> open(const std::string& dos_path, Access access, Share share = Share::compatibility);
    // Creates a file of normal attributes, or empties an existing one.
    Result<Handle> create(const std::string& dos_path);
    Result<std::uint16_t> read(Handle handle, void* buffer, std::uint16_t count);
    // A write that would overfill the disk writes what fits and returns the
    // shorter count, as DOS does.
    Result<std::uint16_t> write(Handle handle, const void* buffer, std::uint16_t count);
    Result<std::uint32_t> seek(Handle handle, std::int32_t offset, SeekOrigin origin);
    Result<std::uint32_t> size(Handle handle);
    Status close(Handle handle);
    Status remove(const std::string& dos_path);

    // Called after every write with the bytes that reached the disk, so that
    // the machine can let the time of a slow disk pass.
    void on_transfer(std::function<void(std::size_t bytes)> hook) { m_on_transfer = std::move(hook); }

    static constexpr Handle kFirstHandle = 5;
    static constexpr std::size_t kMaxOpenFiles = 15;

private:
    struct OpenFile {
        int fd = -1;
        dev_t device = 0;
        ino_t inode = 0;
        Access access = Access::read;
        Share share = Share::compatibility;
    };

    OpenFile* find(Handle handle);
    bool held_with_writing_denied(dev_t device, ino_t inode) const;
    Result<Handle> adopt(int fd, Access access, Share share);

    const Drives& m_drives;
    DiskSpace& m_disk;
    std::vector<std::optional<OpenFile>> m_files;
    std::function<void(std::size_t)> m_on_transfer;
};

}  // namespace dos
