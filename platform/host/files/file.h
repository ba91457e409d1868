// A file open on the host, as the layers above see it, whatever stands
// behind it: a file of the host's own file system, a file of another host,
// an entry of a disk image.
//
// A disk file is read and written at positions the caller gives, so that
// many handles share one file without a shared pointer; a character device
// (/dev/null, /dev/zero) at its own position, as a stream. Every call that
// a signal interrupts goes on where it stopped, and a read or write that
// moves only part of the bytes goes on for the rest, so a short count
// means the file ended, or the error says why it stopped.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/host/host_result.h"

namespace host {

enum class FileKind { regular, folder, character_device, fifo, socket, block_device, symbolic_link, other };

// A file whatever path leads to it (another spelling, a hard link, a
// symbolic link): the volume it lies on and its index there (a device and
// an inode; a volume serial and a file index; an image and its entry).
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct FileStatus {
    FileKind kind = FileKind::other;
    std::uint64_t size_bytes = 0;
    // Whether any write permission bit is set: without one a file counts as
    // read-only, as DOS's read-only attribute does, also for root.
    bool has_write_bits = false;
    FileIdentity identity;

    bool is_regular() const { return kind == FileKind::regular; }
};

enum class FileAccess { read, write, read_write };

// Host file locks between processes: shared for a file held with writing
// denied (opened so, OpenRequest::denies_writing), exclusive for one open
// for writing, so that two programs never write one file at once and none
// empties the input that another reads.
enum class FileLock { shared, exclusive };

class File {
public:
    // Closes the file where close() has not.
    virtual ~File() = default;

    // Up to count bytes from offset; fewer only where the file ends.
    virtual Result<std::size_t> read_at(void* bytes, std::size_t count, std::uint64_t offset) = 0;
    // All count bytes at offset, or those before the error that stopped.
    // Safe to call from a signal handler.
    virtual Written write_at(const void* bytes, std::size_t count, std::uint64_t offset) = 0;

    // The same at the file's own position, for a character device; a
    // device that is full for the moment is waited for.
    virtual Result<std::size_t> read(void* bytes, std::size_t count) = 0;
    virtual Written write(const void* bytes, std::size_t count) = 0;
    virtual Status seek(std::uint64_t position) = 0;

    // Both safe to call from a signal handler.
    virtual Result<FileStatus> status() const = 0;
    // Cuts or extends the file to size_bytes.
    virtual Status truncate(std::uint64_t size_bytes) = 0;

    // Whether the file's file system keeps space reserved for writes into
    // it; reserve gives EOPNOTSUPP where it does not.
    virtual bool keeps_reservations() const = 0;
    // Reserves room for length bytes from offset without changing the
    // file's size, so that writes there later cannot meet a full disk.
    virtual Status reserve(std::uint64_t offset, std::uint64_t length) = 0;

    // Takes a host lock without waiting: false where another process holds
    // one that conflicts.
    virtual bool try_lock(FileLock lock) = 0;

    // Whether the file is a terminal (a character device that is one, as
    // /dev/tty): none of a disk's files is.
    virtual bool is_terminal() const { return false; }

    // Closes the file; the host's error of the close, as of a write it had
    // held back.
    virtual Status close() = 0;
};

}  // namespace host
