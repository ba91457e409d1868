#include "platform/dos/files.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "facts/shown_text.h"
#include "platform/dos/read_cache.h"
#include "platform/dos/write_behind.h"
#include "platform/host/files/file.h"
#include "platform/host/files/file_system.h"
#include "platform/host/files/run_files.h"

namespace dos {

struct FileTable::OpenFile {
    std::unique_ptr<host::File> file;
    host::FileIdentity identity;
    host::RunFiles::Hold hold = host::RunFiles::kNoHold;
    Access access = Access::read;
    Share share = Share::compatibility;
    bool is_disk_file = false;
    std::uint64_t position = 0;  // DOS's file pointer
    std::optional<ReadCache> cache;
    std::unique_ptr<WriteBehind> behind;
    std::string host_path;
    // A create found the file there: it is emptied only when the program
    // first writes or reads it, asks its size, positions from its end or
    // opens it again, so that a program that ends before then leaves it as
    // it was.
    bool emptying_due = false;
};

namespace {

// The largest size and end position a DOS file can have.
constexpr std::uint64_t kMaxDosFileSize = UINT32_MAX;

bool names_a_folder(const std::string& dos_path)
{
    // The empty check comes first, as back() on an empty string is undefined.
    return !dos_path.empty() && (dos_path.back() == '\\' || dos_path.back() == '/');
}

// A missing file in an existing folder is "file not found"; a missing
// folder on the way is "path not found".
ErrorCode missing_error(host::FileSystem& files, const std::string& host)
{
    const host::Result<host::FileStatus> folder = files.status(host::folder_of(host));
    if (folder.ok() && folder.value().kind == host::FileKind::folder)
        return kFileNotFound;
    return kPathNotFound;
}

// What a path's failed look-up means to DOS.
ErrorCode lookup_error(host::FileSystem& files, const std::string& host, int host_errno)
{
    return host_errno == ENOENT ? missing_error(files, host) : error_from_errno(host_errno);
}

host::FileAccess host_access(Access access)
{
    switch (access) {
    case Access::read: return host::FileAccess::read;
    case Access::write: return host::FileAccess::write;
    case Access::read_write: return host::FileAccess::read_write;
    }
    return host::FileAccess::read;
}

// A full host disk, a full quota and a host limit on file sizes: what a
// DOS write meets as a full disk. A host without disk quotas in its C
// run-time (Windows) has no EDQUOT.
bool is_full_disk(int host_errno)
{
#ifdef EDQUOT
    if (host_errno == EDQUOT)
        return true;
#endif
    return host_errno == ENOSPC || host_errno == EFBIG;
}

// The host error of a write-out of the handle's gathered bytes, which the
// next call on the handle that can fail reports. A full disk is left for
// the next write, which it makes short (full_disk_at_write_out).
ErrorCode write_out_error(WriteBehind* behind)
{
    if (behind == nullptr || is_full_disk(behind->error()))
        return kNoError;
    const int host_errno = behind->take_error();
    return host_errno == 0 ? kNoError : error_from_errno(host_errno);
}

// Whether a write-out met a full disk since the handle's last write. The
// write then comes back short at the first byte the disk did not take, as
// it would have without the cache: it stores nothing, and the handle's
// position goes back to where the stored bytes end, so that what the
// program writes next follows them without a gap.
bool full_disk_at_write_out(WriteBehind* behind, std::uint64_t& position)
{
    if (behind == nullptr || !is_full_disk(behind->error()))
        return false;
    behind->take_error();
    position = std::min(position, behind->failed_at());
    return true;
}

ErrorCode create_error(const host::OutputFile& output)
{
    switch (output.refusal) {
    case host::OutputRefusal::no_folder: return kPathNotFound;
    case host::OutputRefusal::host_error: return error_from_errno(output.host_error.number, true);
    default: return kAccessDenied;
    }
}

}  // namespace

FileTable::FileTable(const Drives& drives, DiskSpace& disk, host::RunFiles& run_files, bool write_behind)
    : m_drives(drives), m_disk(disk), m_run_files(run_files), m_write_behind(write_behind)
{
}

// The list that close_all returns is dropped here, so an owner that wants to report failed writes
// has to call it first; the second call then finds the slots empty.
FileTable::~FileTable() { close_all(); }

void FileTable::tell_host_line(const std::string& line) const
{
    if (m_host_line)
        m_host_line(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

void FileTable::set_device(Handle handle, std::unique_ptr<Device> device)
{
    assert(handle < kFirstHandle);
    m_devices[handle] = std::move(device);
}

// Null for handles from 5 up sends read and write on to the file slots, and the test keeps the
// index inside the array.
Device* FileTable::device(Handle handle) const { return handle < kFirstHandle ? m_devices[handle].get() : nullptr; }

FileTable::OpenFile* FileTable::find(Handle handle)
{
    if (handle < kFirstHandle)
        return nullptr;
    const std::size_t index = handle - kFirstHandle;
    if (index >= m_files.size())
        return nullptr;
    return m_files[index].get();
}

namespace {

// The file's length as the program sees it: with the bytes gathered for it.
Result<std::uint64_t> length_with_gathered(const host::File& file, const WriteBehind* behind)
{
    const host::Result<host::FileStatus> status = file.status();
    if (!status.ok())
        return Result<std::uint64_t>::failure(error_from_errno(status.error_number()));
    const std::uint64_t length = status.value().size_bytes;
    return behind != nullptr ? std::max(length, behind->gathered_end()) : length;
}

}  // namespace

void FileTable::changed_through(const OpenFile& writer)
{
    for (auto& file : m_files) {
        if (!file || file.get() == &writer || !file->cache || file->identity != writer.identity)
            continue;
        const Result<std::uint64_t> length = length_with_gathered(*writer.file, writer.behind.get());
        file->cache->drop(length.ok() ? length.value() : 0);
    }
}

void FileTable::write_out_writers_of(const host::FileIdentity& identity)
{
    for (auto& file : m_files) {
        // An error stays with the handle that gathered the bytes; another handle whose call sets
        // off the write-out does not report it.
        if (file && file->behind && file->identity == identity)
            file->behind->write_out();
    }
}

Status FileTable::empty_if_due(OpenFile& file)
{
    if (!file.emptying_due)
        return {};
    file.emptying_due = false;
    if (const host::Status emptied = file.file->truncate(0); !emptied.ok())
        return Status::failure(error_from_errno(emptied.error_number()));
    return {};
}

void FileTable::empty_creates_of(const host::FileIdentity& identity)
{
    for (auto& file : m_files) {
        if (file && file->emptying_due && file->identity == identity)
            empty_if_due(*file);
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
        // Gone before the file, which the end of the process must no
        // longer write to.
        file.behind.reset();
    }
    m_run_files.release(file.hold);
    if (const host::Status closed = file.file->close(); !closed.ok() && host_errno == 0)
        host_errno = closed.error_number();
    return host_errno;
}

std::vector<UnwrittenFile> FileTable::close_all()
{
    std::vector<UnwrittenFile> unwritten;
    for (auto& file : m_files) {
        if (!file)
            continue;
        // One file's failure does not keep the rest from being closed. The path is copied before
        // the reset destroys it.
        if (const int host_errno = release(*file); host_errno != 0)
            unwritten.push_back({file->host_path, host_errno});
        file.reset();
    }
    return unwritten;
}

Result<Handle> FileTable::adopt(std::unique_ptr<host::File> opened, const host::FileStatus& status, Access access,
                                Share share, std::string host_path, host::FileSystem& files)
{
    std::size_t index = 0;
    while (index < m_files.size() && m_files[index])
        ++index;
    if (index == kMaxOpenFiles)
        return Result<Handle>::failure(kTooManyOpenFiles);
    if (index == m_files.size())
        m_files.emplace_back();

    const host::FileUse use{access != Access::read, share == Share::deny_write};
    m_files[index] = std::make_unique<OpenFile>();
    OpenFile& file = *m_files[index];
    file.file = std::move(opened);
    file.identity = status.identity;
    file.hold = m_run_files.hold(status, host::FileHolder::program, use);
    file.access = access;
    file.share = share;
    file.is_disk_file = status.is_regular();
    file.host_path = std::move(host_path);
    if (access == Access::read && file.is_disk_file)
        file.cache.emplace(status.size_bytes);
    if (access != Access::read && file.is_disk_file && m_write_behind)
        file.behind = std::make_unique<WriteBehind>(*file.file, files.file_size_limit());
    return static_cast<Handle>(kFirstHandle + index);
}

Result<Handle> FileTable::open(const std::string& dos_path, Access access, Share share)
{
    m_last_failure = {};
    // A failure with the host's words for it.
    const auto fail = [this](ErrorCode error, std::string reason, bool at_pipe = false) {
        m_last_failure = {std::move(reason), at_pipe};
        return Result<Handle>::failure(error);
    };
    if (names_a_folder(dos_path))
        return Result<Handle>::failure(kPathNotFound);
    const auto resolved = m_drives.resolve(dos_path);
    if (!resolved.ok())
        return Result<Handle>::failure(resolved.error());
    host::FileSystem& files = *resolved.value().files;
    const std::string& host = resolved.value().host;

    const host::Result<host::FileStatus> found = files.status(host);
    if (!found.ok())
        return fail(lookup_error(files, host, found.error_number()), found.error().text());
    const host::FileStatus& st = found.value();
    // What another handle gathered for the file is part of it from now on,
    // and a file that one created is empty for it.
    empty_creates_of(st.identity);
    write_out_writers_of(st.identity);
    if (st.kind != host::FileKind::regular && st.kind != host::FileKind::character_device)
        return fail(kAccessDenied, "it is " + host::kind_name(st.kind), st.kind == host::FileKind::fifo);
    if (st.is_regular() && st.size_bytes > kMaxDosFileSize) {
        tell_host_line(facts::shown_text(host) + ": " + std::to_string(st.size_bytes) +
                       " bytes, more than a DOS file can hold (4 GiB - 1); not opened");
        return Result<Handle>::failure(kAccessDenied);
    }
    if (access != Access::read && !st.has_write_bits)
        return fail(kAccessDenied, "it is read-only");
    if (const std::optional<host::FileHolder> denier = m_run_files.denier(st.identity); access != Access::read && denier)
        return fail(kAccessDenied, "it is the file that " + host::holder_name(*denier) + " reads");
    // A file being written is not read with writing denied; one that the
    // host writes is not read at all.
    const std::optional<host::FileHolder> writer = m_run_files.writer(st.identity);
    if (writer && (share == Share::deny_write || *writer != host::FileHolder::program))
        return fail(kSharingViolation, "it is the file that " + host::holder_name(*writer) + " writes");

    host::Result<std::unique_ptr<host::File>> opened =
        files.open(host, {host_access(access), false, false, access == Access::read && share == Share::deny_write});
    if (!opened.ok())
        return fail(error_from_errno(opened.error_number()), opened.error().text());
    host::File& file = *opened.value();
    const host::Result<host::FileStatus> status = file.status();
    if (!status.ok())
        return Result<Handle>::failure(error_from_errno(status.error_number()));
    if (status.value().is_regular()) {
        const bool locked = access != Access::read ? file.try_lock(host::FileLock::exclusive)
                                                   : share != Share::deny_write || file.try_lock(host::FileLock::shared);
        if (!locked)
            return fail(access != Access::read ? kAccessDenied : kSharingViolation,
                        "another program has it open for reading or writing");
    }
    return adopt(std::move(opened.value()), status.value(), access, share, host, files);
}

bool FileTable::is_terminal(Handle handle)
{
    const OpenFile* file = find(handle);
    return file != nullptr && file->file->is_terminal();
}

Result<Handle> FileTable::create(const std::string& dos_path)
{
    m_last_failure = {};
    if (names_a_folder(dos_path))
        return Result<Handle>::failure(kPathNotFound);
    const auto resolved = m_drives.resolve(dos_path);
    if (!resolved.ok())
        return Result<Handle>::failure(resolved.error());
    host::FileSystem& files = *resolved.value().files;
    const std::string& host = resolved.value().host;

    // What another handle gathered for a file of that name reaches it
    // before the create decides on it, as every write before a create has.
    if (const host::Result<host::FileStatus> existing = files.status(host); existing.ok())
        write_out_writers_of(existing.value().identity);
    // The file is held from here on, with its host lock, but emptied only
    // when the program first needs it empty (empty_if_due), so that a file
    // another program reads or writes, and one that this program never
    // writes, is left as it is.
    host::OutputFile output = m_run_files.open_output(files, host, host::FileHolder::program);
    if (!output.ok()) {
        m_last_failure = {host::refusal_reason(output), output.refusal == host::OutputRefusal::not_a_file &&
                                                            output.kind == host::FileKind::fifo};
        return Result<Handle>::failure(create_error(output));
    }
    const bool emptying_due = output.is_regular() && output.status.size_bytes > 0;
    const Result<Handle> handle =
        adopt(std::move(output.file), output.status, Access::read_write, Share::compatibility, host, files);
    if (handle.ok())
        find(handle.value())->emptying_due = emptying_due;
    return handle;
}

Result<std::uint16_t> FileTable::read(Handle handle, void* buffer, std::uint16_t count)
{
    if (Device* standard = device(handle))
        return standard->read(buffer, count);
    OpenFile* file = find(handle);
    if (file == nullptr || file->access == Access::write)
        return Result<std::uint16_t>::failure(file == nullptr ? kInvalidHandle : kAccessDenied);
    if (const Status emptied = empty_if_due(*file); !emptied.ok())
        return Result<std::uint16_t>::failure(emptied.error());
    write_out_writers_of(file->identity);
    if (const ErrorCode error = write_out_error(file->behind.get()); error != kNoError)
        return Result<std::uint16_t>::failure(error);
    if (file->cache) {
        const auto got = file->cache->read(*file->file, file->position, buffer, count);
        if (got.ok())
            file->position += got.value();
        return got;
    }
    // A disk file is read at DOS's file pointer, which the host's follows
    // only for a character device (/dev/zero).
    const host::Result<std::size_t> got = file->is_disk_file ? file->file->read_at(buffer, count, file->position)
                                                             : file->file->read(buffer, count);
    if (!got.ok())
        return Result<std::uint16_t>::failure(error_from_errno(got.error_number()));
    file->position += got.value();
    return static_cast<std::uint16_t>(got.value());
}

Result<std::uint16_t> FileTable::write(Handle handle, const void* buffer, std::uint16_t count)
{
    if (Device* standard = device(handle))
        return standard->write(buffer, count);
    OpenFile* file = find(handle);
    if (file == nullptr || file->access == Access::read)
        return Result<std::uint16_t>::failure(file == nullptr ? kInvalidHandle : kAccessDenied);
    if (const Status emptied = empty_if_due(*file); !emptied.ok())
        return Result<std::uint16_t>::failure(emptied.error());
    if (full_disk_at_write_out(file->behind.get(), file->position))
        return std::uint16_t{0};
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
        const Result<std::uint64_t> length = length_with_gathered(*file->file, file->behind.get());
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
        if (full_disk_at_write_out(file->behind.get(), file->position))
            return std::uint16_t{0};
        if (const ErrorCode error = write_out_error(file->behind.get()); error != kNoError)
            return Result<std::uint16_t>::failure(error);
        // A full host disk or quota, and a host limit on file sizes, come
        // back as a short write, as a full disk does on DOS.
        const host::Written written = file->is_disk_file ? file->file->write_at(buffer, allowed, file->position)
                                                         : file->file->write(buffer, allowed);
        const int host_errno = written.error.number;
        if (!written.ok() && !is_full_disk(host_errno))
            return Result<std::uint16_t>::failure(error_from_errno(host_errno));
        done = written.bytes;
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
    if (origin == SeekOrigin::end) {
        if (const Status emptied = empty_if_due(*file); !emptied.ok())
            return Result<std::uint32_t>::failure(emptied.error());
    }
    write_out_writers_of(file->identity);
    if (const ErrorCode error = write_out_error(file->behind.get()); error != kNoError)
        return Result<std::uint32_t>::failure(error);
    // DOS takes a start-relative position as an unsigned 32-bit number.
    std::int64_t target = static_cast<std::uint32_t>(offset);
    if (origin == SeekOrigin::current) {
        target = static_cast<std::int64_t>(file->position) + offset;
    } else if (origin == SeekOrigin::end) {
        const host::Result<host::FileStatus> status = file->file->status();
        if (!status.ok())
            return Result<std::uint32_t>::failure(error_from_errno(status.error_number()));
        target = static_cast<std::int64_t>(status.value().size_bytes) + offset;
    }
    if (target < 0)
        return Result<std::uint32_t>::failure(error_from_errno(EINVAL));
    // A disk file is read and written at DOS's file pointer; a character
    // device (/dev/null) at the host's position.
    if (!file->is_disk_file) {
        if (const host::Status moved = file->file->seek(static_cast<std::uint64_t>(target)); !moved.ok())
            return Result<std::uint32_t>::failure(error_from_errno(moved.error_number()));
    }
    file->position = static_cast<std::uint64_t>(target);
    return static_cast<std::uint32_t>(target);
}

Result<std::uint32_t> FileTable::size(Handle handle)
{
    OpenFile* file = find(handle);
    if (file == nullptr)
        return Result<std::uint32_t>::failure(kInvalidHandle);
    if (const Status emptied = empty_if_due(*file); !emptied.ok())
        return Result<std::uint32_t>::failure(emptied.error());
    write_out_writers_of(file->identity);
    if (const ErrorCode error = write_out_error(file->behind.get()); error != kNoError)
        return Result<std::uint32_t>::failure(error);
    const host::Result<host::FileStatus> status = file->file->status();
    if (!status.ok())
        return Result<std::uint32_t>::failure(error_from_errno(status.error_number()));
    return static_cast<std::uint32_t>(status.value().size_bytes);
}

Status FileTable::close(Handle handle)
{
    OpenFile* file = find(handle);
    if (file == nullptr)
        return Status::failure(kInvalidHandle);
    // The slot is freed even when release reports an error, so the handle is gone after a failed
    // close.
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
    host::FileSystem& files = *resolved.value().files;
    const std::string& host = resolved.value().host;
    const host::Result<host::FileStatus> named = files.link_status(host);
    if (!named.ok())
        return Status::failure(lookup_error(files, host, named.error_number()));
    // Only a disk file is deleted, or a link that leads to one or nowhere: a
    // device, a FIFO or a socket at the path stays.
    const bool is_link = named.value().kind == host::FileKind::symbolic_link;
    const host::Result<host::FileStatus> target = is_link ? files.status(host) : named;
    if (is_link ? target.ok() && !target.value().is_regular() : !named.value().is_regular())
        return Status::failure(kAccessDenied);
    if (!is_link && !named.value().has_write_bits)
        return Status::failure(kAccessDenied);
    if (!is_link && m_run_files.denier(named.value().identity))
        return Status::failure(kSharingViolation);
    if (target.ok())
        write_out_writers_of(target.value().identity);
    if (const host::Status removed = files.remove(host); !removed.ok())
        return Status::failure(error_from_errno(removed.error_number()));
    return {};
}

}  // namespace dos
