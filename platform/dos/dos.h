// The DOS services that the programs call. Every service first looks for a
// pending Ctrl-C, as DOS does on its calls, and hands it to the break
// handler (DOS's own ends the program with exit code 255).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dos/break_handling.h"
#include "platform/dos/conventional_memory.h"
#include "platform/dos/devices.h"
#include "platform/dos/drives.h"
#include "platform/dos/files.h"
#include "platform/dos/program_end.h"
#include "platform/dos/result.h"
#include "platform/pc/cpu.h"
#include "platform/pc/memory.h"
#include "seams/notify.h"

namespace config {
struct Settings;
}

namespace host {
class FileSystem;
class RunFiles;
}

namespace dos {

inline constexpr Handle kStandardInput = 0;
inline constexpr Handle kStandardOutput = 1;
inline constexpr Handle kStandardError = 2;

// Everything DOS keeps for one running program.
class Dos {
public:
    // files: what the drives stand on; run_files: the files of the run,
    // which the host's own outputs share; streams: the host's descriptors
    // at handles 0 to 2.
    Dos(const config::Settings& settings, pc::PhysicalMemory& memory, host::FileSystem& files,
        host::RunFiles& run_files, const StandardStreams& streams);
    ~Dos();
    Dos(const Dos&) = delete;
    Dos& operator=(const Dos&) = delete;

    pc::PhysicalMemory& memory;
    Drives drives;
    DiskSpace disk;
    FileTable files;
    ConventionalMemory conventional;

    // Told of each Ctrl-C, which it hands on: by default to end_on_break.
    seams::Notify<>& on_break() { return m_on_break; }

    // The device at standard output, whose writes the host may watch.
    HostStream& standard_output() { return *m_standard_output; }
    // The console at standard input, where that is a terminal; else null.
    Console* console() { return m_console; }

private:
    HostStream* m_standard_output = nullptr;
    Console* m_console = nullptr;
    seams::Notify<> m_on_break;
};

// The Dos of the program that runs now; a Session makes one current.
Dos& current();
void make_current(Dos* dos);

// Files.
Result<Handle> open(const std::string& path, Access access, Share share = Share::compatibility);
Result<Handle> create(const std::string& path);
Result<std::uint16_t> read(Handle handle, void* buffer, std::uint16_t count);
// A write to one of the standard devices first takes a Ctrl-C typed ahead
// of it (break_handling.h).
Result<std::uint16_t> write(Handle handle, const void* buffer, std::uint16_t count);
Result<std::uint32_t> seek(Handle handle, std::int32_t offset, SeekOrigin origin);
Result<std::uint32_t> file_size(Handle handle);
Status close(Handle handle);
Status remove(const std::string& path);
// Whether the path names a file or a directory that exists, as DOS's
// get-attributes call finds one.
bool exists(const std::string& path);
// What the host said of the last open or create that failed, as DOS's
// extended error tells of its last call (files.h).
HostFailure last_host_failure();
// Whether a handle that the program opened or created as a file is a
// terminal, as DOS's device information tells a console apart.
bool is_terminal(Handle handle);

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

// Buffered input (int 21h AH=0Ah) from standard input, for a program that
// keeps only a few characters of a line: keeps at most capacity of them in
// kept and returns how many. From the console it is DOS's line editor,
// echoing on standard output; from a pipe or a file, one line up to its LF
// (line_input.cpp).
std::size_t buffered_input(char* kept, std::size_t capacity);

}  // namespace dos
