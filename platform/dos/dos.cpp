/*
 * Carries out a program's DOS calls on the one Dos object that make_current has set. The
 * constructor puts the three standard streams into the handle table, and the free functions below
 * forward to the parts of that object: file table, drives, conventional memory. A service that
 * polls for a break does so before its own work, so a handler that ends the program leaves the
 * call undone. Interrupt vectors are the exception to the shared object: they belong to the
 * machine.
 */
#include "platform/dos/dos.h"

#include <algorithm>
#include <cassert>
#include <memory>

#include "platform/config/settings.h"
#include "platform/host/files/file_system.h"
#include "platform/host/files/run_files.h"
#include "platform/host/files/standard_streams.h"
#include "platform/pc/machine.h"

namespace dos {

namespace {

// Not owned. Destroying a Dos does not reset this, so whoever made it current must replace or
// clear it first.
Dos* g_current = nullptr;

}  // namespace

// In the body, files is the handle table, while files_ is the host's file system.
Dos::Dos(const config::Settings& settings, pc::PhysicalMemory& memory_, host::FileSystem& files_,
         host::RunFiles& run_files, const StandardStreams& streams)
    : memory(memory_),
      drives(settings.drive_folders, files_),
      disk(settings.disk_free_bytes),
      files(drives, disk, run_files, settings.disk_cache),
      conventional(settings.memory_start.value_or(pc::kConventionalMemoryStart))
{
    m_on_break.listen(end_on_break);
    std::unique_ptr<HostStream> input;
    if (streams.input_is_terminal) {
        auto console = std::make_unique<Console>(streams.input);
        // The plain pointer is taken before the move below hands the console to the file table. It
        // holds for as long as that device stays at handle 0.
        m_console = console.get();
        input = std::move(console);
    } else {
        input = std::make_unique<HostStream>(streams.input);
    }
    auto output = std::make_unique<HostStream>(streams.output);
    m_standard_output = output.get();
    files.set_device(kStandardInput, std::move(input));
    files.set_device(kStandardOutput, std::move(output));
    files.set_device(kStandardError, std::make_unique<HostStream>(streams.error));
    // A file at standard input is one of the run's inputs: no output of the
    // run (a create, the host's outputs) may empty it under the reads.
    if (const host::Result<host::FileStatus> input_file = host::standard_stream_status(streams.input); input_file.ok())
        run_files.hold(input_file.value(), host::FileHolder::standard_input, {false, true});
}

Dos::~Dos() { forget_requested_break(); }

Dos& current()
{
    assert(g_current != nullptr);
    return *g_current;
}

void make_current(Dos* dos) { g_current = dos; }

Result<Handle> open(const std::string& path, Access access, Share share)
{
    poll_break();
    return current().files.open(path, access, share);
}

Result<Handle> create(const std::string& path)
{
    poll_break();
    return current().files.create(path);
}

Result<std::uint16_t> read(Handle handle, void* buffer, std::uint16_t count)
{
    poll_break();
    return current().files.read(handle, buffer, count);
}

Result<std::uint16_t> write(Handle handle, const void* buffer, std::uint16_t count)
{
    // Handles 0 to 2 have a device. The typed Ctrl-C has to be taken before the poll, so that the
    // poll can act on it ahead of the output.
    if (current().files.device(handle) != nullptr)
        take_typed_break();
    poll_break();
    return current().files.write(handle, buffer, count);
}

Result<std::uint32_t> seek(Handle handle, std::int32_t offset, SeekOrigin origin)
{
    poll_break();
    return current().files.seek(handle, offset, origin);
}

Result<std::uint32_t> file_size(Handle handle)
{
    poll_break();
    return current().files.size(handle);
}

Status close(Handle handle)
{
    poll_break();
    return current().files.close(handle);
}

Status remove(const std::string& path)
{
    poll_break();
    return current().files.remove(path);
}

bool exists(const std::string& path)
{
    poll_break();
    const Result<ResolvedPath> resolved = current().drives.resolve(path);
    // A symbolic link that leads nowhere resolves, but its status fails, so it does not count as
    // existing.
    return resolved.ok() && resolved.value().files->status(resolved.value().host).ok();
}

HostFailure last_host_failure() { return current().files.last_failure(); }

bool is_terminal(Handle handle) { return current().files.is_terminal(handle); }

std::uint8_t current_drive() { return current().drives.current_drive(); }

Status set_current_drive(std::uint8_t drive)
{
    poll_break();
    return current().drives.set_current_drive(drive);
}

std::string current_directory() { return current().drives.current_directory(); }

Status change_directory(const std::string& path)
{
    poll_break();
    return current().drives.change_directory(path);
}

std::int32_t disk_free(std::uint8_t drive)
{
    poll_break();
    Dos& d = current();
    // The caller's numbers are one higher than the indexes in Drives: 3 becomes 2, which is C:. A
    // number past Z:, such as 27, becomes 26 and fails the mapping check.
    const std::uint8_t index = drive == 0 ? d.drives.current_drive() : static_cast<std::uint8_t>(drive - 1);
    if (!d.drives.is_mapped(index))
        return -1;
    std::uint64_t free_bytes = 0;
    // Checked ahead of the set limit, which must not lend free space to a drive that cannot be
    // written.
    if (d.drives.is_read_only(index)) {
        free_bytes = 0;
    } else if (d.disk.is_limited()) {
        free_bytes = d.disk.free_bytes();
    } else {
        const host::Result<std::uint64_t> host_free = d.drives.files_of(index).free_bytes(d.drives.root_of(index));
        if (!host_free.ok())
            return -1;
        free_bytes = host_free.value();
    }
    // Capped because a larger count would turn negative in the signed result: 3 GiB free is
    // reported as 2147483647.
    return static_cast<std::int32_t>(std::min<std::uint64_t>(free_bytes, INT32_MAX));
}

void disk_reset()
{
    poll_break();
    // No error comes back from here; a failed write-out is kept with its file for a later call on
    // that handle.
    current().files.write_out_all();
}

pc::FarPtr get_vector(std::uint8_t number)
{
    poll_break();
    return pc::machine().vector(number);
}

void set_vector(std::uint8_t number, pc::FarPtr handler)
{
    // Polling first means that a Ctrl-C already pending goes to the old int 23h handler, even when
    // this call replaces it.
    poll_break();
    pc::machine().set_vector(number, handler);
}

Result<std::uint16_t> allocate(std::uint16_t paragraphs)
{
    poll_break();
    return current().conventional.allocate(paragraphs);
}

Status release(std::uint16_t segment)
{
    poll_break();
    return current().conventional.release(segment);
}

std::uint16_t largest_free_block() { return current().conventional.largest_free_block(); }

std::uint8_t* block_bytes(std::uint16_t segment, std::uint32_t length)
{
    return current().memory.at(pc::physical_address(segment, 0), length);
}

// The throw unwinds the program's stack, so destructors run on the way to its entry. Code in
// between must let ProgramEnd pass.
void terminate(int exit_code) { throw ProgramEnd{exit_code, false}; }

}  // namespace dos
