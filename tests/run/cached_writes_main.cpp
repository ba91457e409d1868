// A minimal program on the machine that leaves many bytes in the disk
// cache: it fills most of a cache buffer in each of several files, says
// "cached" on standard output, then goes on writing blocks to one more file
// at the disk's pace until a signal ends it. Every byte of the first files
// was handed to DOS before the line, so every one of them must reach its
// file whatever ends the run.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/run/program.h"

namespace {

constexpr int kFiles = 10;
constexpr std::uint16_t kWriteBytes = 2048;
constexpr int kWritesPerFile = 60;

// The byte at position i of file number `file`.
std::uint8_t pattern(int file, std::size_t i) { return static_cast<std::uint8_t>((i * 131 + file * 7) >> 3); }

void write_or_end(dos::Handle handle, int file, std::size_t& position)
{
    std::vector<std::uint8_t> block(kWriteBytes);
    for (std::uint16_t i = 0; i < kWriteBytes; ++i)
        block[i] = pattern(file, position + i);
    const auto written = dos::write(handle, block.data(), kWriteBytes);
    if (!written.ok() || written.value() != kWriteBytes)
        dos::terminate(9);
    position += kWriteBytes;
}

}  // namespace

int main(int argc, char** argv)
{
    run::ProgramOptions options;
    options.name = "cached_writes";
    return run::run_program(
        argc, argv,
        [](const std::string&, const auto&) {
            for (int file = 0; file < kFiles; ++file) {
                // Built by appending: GCC 12 at -O3 warns falsely of an
                // overlapping copy in "F" + std::to_string(file).
                std::string name = "F";
                name += std::to_string(file);
                name += ".BIN";
                const auto handle = dos::create(name);
                if (!handle.ok())
                    dos::terminate(9);
                std::size_t position = 0;
                for (int i = 0; i < kWritesPerFile; ++i)
                    write_or_end(handle.value(), file, position);
            }
            const std::string line = "cached\r\n";
            dos::write(dos::kStandardOutput, line.data(), static_cast<std::uint16_t>(line.size()));
            const auto more = dos::create("MORE.BIN");
            if (!more.ok())
                dos::terminate(9);
            std::size_t position = 0;
            while (true)
                write_or_end(more.value(), kFiles, position);
        },
        options);
}
