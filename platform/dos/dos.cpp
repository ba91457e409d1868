#include "platform/dos/dos.h"

#include "platform/config/shown_text.h"
#include "platform/host/write_all.h"
#include "platform/pc/machine.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cassert>

namespace dos {

namespace {

Dos* g_current = nullptr;
std::atomic<bool> g_break_requested{false};
std::atomic<bool> g_break_shown{false};
// Whether the break now being handled was shown by the terminal.
bool g_handled_break_shown = false;

bool write_standard_output(std::string_view text)
{
    return host::write_all(STDOUT_FILENO, text.data(), text.size()).ok();
}

}  // namespace

Dos::Dos(const config::Settings& settings, pc::PhysicalMemory& memory_, host::RunFiles& run_files)
    : memory(memory_),
      drives(settings.drive_folders),
      disk(settings.disk_free_bytes),
      files(drives, disk, run_files, settings.disk_cache),
      conventional(settings.memory_start.value_or(pc::kConventionalMemoryStart)),
      standard_output(write_standard_output),
      break_handler(end_on_break)
{
}

Dos& current()
{
    assert(g_current != nullptr);
    return *g_current;
}

void make_current(Dos* dos) { g_current = dos; }

void request_break(bool shown_by_terminal)
{
    g_break_shown = shown_by_terminal;
    g_break_requested = true;
}

void poll_break()
{
    // A plain load first: every DOS call passes here, and the exchange is
    // an atomic read-modify-write where the load is an ordinary move.
    if (g_break_requested.load(std::memory_order_relaxed) && g_break_requested.exchange(false)) {
        g_handled_break_shown = g_break_shown.exchange(false);
        current().break_handler();
        g_handled_break_shown = false;
    }
}

void end_on_break()
{
    // Written as DOS writes it, even where standard output fails: the
    // program ends either way, and a break never ends it without a word.
    (void)current().standard_output(g_handled_break_shown ? "\r\n" : "^C\r\n");
    terminate(kBreakExitCode);
}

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
    struct stat status {};
    return resolved.ok() && ::stat(resolved.value().host.c_str(), &status) == 0;
}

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
    const std::uint8_t index = drive == 0 ? d.drives.current_drive() : static_cast<std::uint8_t>(drive - 1);
    if (!d.drives.is_mapped(index))
        return -1;
    std::uint64_t free_bytes = 0;
    if (d.disk.is_limited()) {
        free_bytes = d.disk.free_bytes();
    } else {
        struct statvfs fs {};
        if (statvfs(d.drives.host_folder(index).c_str(), &fs) != 0)
            return -1;
        free_bytes = static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
    }
    return static_cast<std::int32_t>(std::min<std::uint64_t>(free_bytes, INT32_MAX));
}

void disk_reset()
{
    poll_break();
    current().files.write_out_all();
}

pc::FarPtr get_vector(std::uint8_t number)
{
    poll_break();
    return pc::machine().vector(number);
}

void set_vector(std::uint8_t number, pc::FarPtr handler)
{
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

void console_write(std::string_view text)
{
    if (current().take_console_break && current().take_console_break())
        request_break();
    poll_break();
    if (!current().standard_output(text))
        runtime_error(kRuntimeDiskWriteError);
}

void console_write_line(std::string_view text)
{
    std::string line(text);
    line += "\r\n";
    console_write(line);
}

void add_exit_procedure(std::function<void()> procedure) { current().exit_chain.add(std::move(procedure)); }

void terminate(int exit_code) { throw ProgramEnd{exit_code, false}; }

void runtime_error(int number) { throw ProgramEnd{number, true}; }

void hint(std::string_view text, std::string_view word)
{
    constexpr std::string_view kWordPlace = "{}";
    const std::string shown = config::shown_text(word);
    std::string line;
    std::size_t start = 0;
    for (std::size_t place = text.find(kWordPlace); place != std::string_view::npos;
         place = text.find(kWordPlace, start)) {
        line.append(text.substr(start, place - start));
        line += shown;
        start = place + kWordPlace.size();
    }
    line.append(text.substr(start));
    current().notes.hand(HostNotes::Kind::hint, line);
}

void report_failure(std::string_view message) { current().notes.hand(HostNotes::Kind::failure, message_line(message)); }

}  // namespace dos
