// DOS file handles on the files that the drives stand on (drives.h): open,
// create, read, write, seek, size, close and delete, with DOS error
// numbers, real share modes and the disk's free space.
//
// Share modes are real: while a handle holds a file open with writing
// denied, no path that reaches the same file (the same identity: the
// same name, a hard link, a symbolic link) can be created, truncated or
// opened for writing. Between processes the same holds through host file
// locks: a file held with writing denied is locked shared, a file open for
// writing exclusive, so two programs never write one file at once and none
// truncates the input another one reads. A file or folder without any
// write permission bit counts as read-only, as DOS's read-only attribute
// does, also for root. The files that the host itself holds for the run
// (the DAC's WAV input and output, the screen dump) are held with writing
// denied, and its outputs for writing: no handle opens, creates or deletes
// one of its outputs, nor writes, creates or deletes its input. The rules
// of a create are those of every output of the run (host/run_files.h).
//
// DOS sizes and positions are 32-bit: a host file of 4 GiB or more does not
// open, and a file grows to 4 GiB - 1 byte at most, after which writes come
// back short as on a full disk. Only disk files and character devices
// (/dev/null, /dev/zero) open or are created; a FIFO or a socket would block
// or mean nothing as a DOS file. Only a disk file is deleted. A name that
// ends in a separator names no file. A file too large to open is told as
// one host line (on_host_line).
//
// A file opened for reading only is read from the host in large blocks and
// served from memory, as a disk cache would. Writes to a disk file gather
// behind space reserved on the host (write_behind.h), so that a full disk
// still comes back short at the very write that meets it; the gathered bytes
// go to the host before the file is read, positioned, sized, closed or
// deleted through any handle, before it is opened again, at a disk reset and
// at the program's end. A host error of a write-out is the error of the
// next call on that handle; a full disk met there (ENOSPC, EDQUOT, EFBIG)
// makes the handle's next write short, as one met at the write does.
// Without the cache, and on devices, every write goes straight through.
//
// Handles 0 to 4 are DOS's standard devices (devices.h): reads and writes
// there go to the device; the other calls know no device.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/devices.h"
#include "platform/dos/drives.h"
#include "platform/dos/result.h"
#include "seams/notify.h"

namespace host {
class File;
class FileSystem;
class RunFiles;
struct FileIdentity;
struct FileStatus;
}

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

// A file whose gathered writes the host refused at the program's end, when
// no call was left to report it.
struct UnwrittenFile {
    std::string host_path;
    int host_errno = 0;
};

// What the host said of the last open or create that failed, as DOS keeps
// the extended error of its last call: the host's own words ("No such file
// or directory", "it is a FIFO or pipe, ..."), empty where it said nothing
// beyond the DOS error, and whether a pipe stood at the path.
struct HostFailure {
    std::string reason;
    bool at_pipe = false;
};

class FileTable {
public:
    // write_behind: writes to disk files gather behind reserved space.
    FileTable(const Drives& drives, DiskSpace& disk, host::RunFiles& run_files, bool write_behind = true);
    ~FileTable();
    FileTable(const FileTable&) = delete;
    FileTable& operator=(const FileTable&) = delete;

    Result<Handle> open(const std::string& dos_path, Access access, Share share = Share::compatibility);
    // Creates a file of normal attributes, or takes an existing one that no
    // handle of any program holds and this program has not read, held
    // from now on and emptied at the first write, read, size query, seek
    // from its end or open of it through another handle: a program that
    // ends before any of these leaves the old file as it was.
    Result<Handle> create(const std::string& dos_path);
    Result<std::uint16_t> read(Handle handle, void* buffer, std::uint16_t count);
    // A write that would overfill the disk writes what fits and returns the
    // shorter count, as DOS does.
    Result<std::uint16_t> write(Handle handle, const void* buffer, std::uint16_t count);
    Result<std::uint32_t> seek(Handle handle, std::int32_t offset, SeekOrigin origin);
    Result<std::uint32_t> size(Handle handle);
    Status close(Handle handle);
    Status remove(const std::string& dos_path);
    // The host's side of the last open or create that failed.
    const HostFailure& last_failure() const { return m_last_failure; }
    // Whether the handle is a terminal that the program writes to as a file.
    bool is_terminal(Handle handle);
    // Hands every file's gathered writes to the host (a disk reset).
    void write_out_all();
    // Closes every file, as DOS does when a program ends, and names those
    // whose last gathered writes failed unreported.
    std::vector<UnwrittenFile> close_all();

    // Called after every write with the bytes that reached the disk, so that
    // the machine can let the time of a slow disk pass.
    seams::Notify<std::size_t>& on_transfer() { return m_on_transfer; }
    // Told each line that the table has for the host's user (a file too
    // large for DOS); without a listener the line goes to standard error.
    seams::Notify<const std::string&>& on_host_line() { return m_host_line; }

    // Handles 0 to 4 are DOS's standard devices; files get the next ones.
    static constexpr Handle kFirstHandle = 5;
    static constexpr std::size_t kMaxOpenFiles = 15;

    // Puts a device at one of the standard devices' handles.
    void set_device(Handle handle, std::unique_ptr<Device> device);
    // The device at a handle; null where there is none.
    Device* device(Handle handle) const;

private:
    // A file open at a handle (files.cpp).
    struct OpenFile;

    OpenFile* find(Handle handle);
    // files: what the file lies on.
    Result<Handle> adopt(std::unique_ptr<host::File> opened, const host::FileStatus& status, Access access,
                         Share share, std::string host_path, host::FileSystem& files);
    // Another handle changed the file: what the others keep of it is stale.
    void changed_through(const OpenFile& writer);
    // The gathered writes of every handle on the file go to the host.
    void write_out_writers_of(const host::FileIdentity& identity);
    // Empties the file that a create found there, where that is still due.
    Status empty_if_due(OpenFile& file);
    // The same for every handle on the file.
    void empty_creates_of(const host::FileIdentity& identity);
    // Closes the host file, its gathered writes handed over first; the
    // host error of a write-out that went unreported, or 0.
    int release(OpenFile& file);
    void tell_host_line(const std::string& line) const;

    const Drives& m_drives;
    DiskSpace& m_disk;
    // Every file of the run: a create never empties one that this program
    // has read, so a converter whose output name comes out as its input's
    // cannot destroy the input it has read.
    host::RunFiles& m_run_files;
    bool m_write_behind;
    HostFailure m_last_failure;
    std::array<std::unique_ptr<Device>, kFirstHandle> m_devices;
    std::vector<std::unique_ptr<OpenFile>> m_files;
    seams::Notify<std::size_t> m_on_transfer;
    seams::Notify<const std::string&> m_host_line;
};

}  // namespace dos
