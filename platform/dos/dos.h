// The DOS services that the programs call. Every service first looks for a
// pending Ctrl-C, as DOS does on its calls, and hands it to the break
// handler (DOS's own ends the program with exit code 255).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/config/settings.h"
#include "platform/dos/conventional_memory.h"
#include "platform/dos/drives.h"
#include "platform/dos/exit_chain.h"
#include "platform/dos/files.h"
#include "platform/dos/result.h"
#include "platform/host/run_files.h"
#include "platform/pc/cpu.h"
#include "platform/pc/memory.h"

namespace dos {

inline constexpr int kBreakExitCode = 255;

// Everything DOS keeps for one running program.
class Dos {
public:
    // run_files: the files of the run, which the host's own outputs share.
    Dos(const config::Settings& settings, pc::PhysicalMemory& memory, host::RunFiles& run_files);
    Dos(const Dos&) = delete;
    Dos& operator=(const Dos&) = delete;

    pc::PhysicalMemory& memory;
    Drives drives;
    DiskSpace disk;
    FileTable files;
    ConventionalMemory conventional;
    ExitChain exit_chain;
    HostNotes notes;

    // Standard output; false when the write failed or came back short.
    std::function<bool(std::string_view)> standard_output;
    // What DOS does on Ctrl-C: by default end_on_break.
    std::function<void()> break_handler;
    // Whether a Ctrl-C waits at the head of the keyboard buffer, taking it
    // if so: DOS looks there on console output, as it does on a PC.
    std::function<bool()> take_console_break;
};

// The Dos of the program that runs now; a Session makes one current.
Dos& current();
void make_current(Dos* dos);

// Files.
Result<Handle> open(const std::string& path, Access access, Share share = Share::compatibility);
Result<Handle> create(const std::string& path);
Result<std::uint16_t> read(Handle handle, void* buffer, std::uint16_t count);
Result<std::uint16_t> write(Handle handle, const void* buffer, std::uint16_t count);
Result<std::uint32_t> seek(Handle handle, std::int32_t offset, SeekOrigin origin);
Result<std::uint32_t> file_size(Handle handle);
Status close(Handle handle);
Status remove(const std::string& path);
// Whether the path names a file or a directory that exists, as DOS's
// get-attributes call finds one.
bool exists(const std::string& path);

// Drives and directories; drive numbers count from 0 for A:.
std::uint8_t current_drive();
Status set_current_drive(std::uint8_t drive);
std::string current_directory();
Status change_directory(const std::string& path);
// Free bytes of a drive (0 the current one, 1 A:, 3 C:), or -1 for an
// invalid drive, as a signed 32-bit number.
std::int32_t disk_free(std::uint8_t drive);
// Hands what the disk cache gathered for every file to the host.
void disk_reset();

// Interrupt vectors (int 21h AH=35h and 25h).
pc::FarPtr get_vector(std::uint8_t number);
void set_vector(std::uint8_t number, pc::FarPtr handler);

// Conventional memory in paragraphs.
Result<std::uint16_t> allocate(std::uint16_t paragraphs);
Status release(std::uint16_t segment);
std::uint16_t largest_free_block();
// The bytes of a block handed out by allocate.
std::uint8_t* block_bytes(std::uint16_t segment, std::uint32_t length);

// Console: standard output. A write that fails or comes back short is the
// fatal run-time error 101.
void console_write(std::string_view text);
void console_write_line(std::string_view text);

// Ending.
void add_exit_procedure(std::function<void()> procedure);
[[noreturn]] void terminate(int exit_code);
[[noreturn]] void runtime_error(int number);

// Notes for the host (HostNotes). A hint: its text, with the word in
// place of each "{}", shown as the host shows a user's words (escaped and
// cut). A failure: the message of a refusal or an error as the program
// wrote it, lines ended by CR LF.
void hint(std::string_view text, std::string_view word);
void report_failure(std::string_view message);

// Ctrl-C from the host (SIGINT) waits here until the next DOS call.
// shown_by_terminal: the terminal on standard output has already shown the
// key as "^C", as it does for a Ctrl-C it turns into SIGINT itself.
void request_break(bool shown_by_terminal = false);
void poll_break();
// DOS's own end on a break: "^C" and a line end on standard output (only
// the line end where the terminal showed the key), then exit code 255.
[[noreturn]] void end_on_break();

}  // namespace dos
