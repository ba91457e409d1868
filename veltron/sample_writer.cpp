#include "veltron/sample_writer.h"

#include <algorithm>

#include "platform/dos/dos.h"
#include "platform/dos/text_file.h"
#include "veltron/error_stop.h"
#include "veltron/loop_region.h"
#include "veltron/report.h"

namespace veltron {

namespace {

constexpr std::uint8_t kSignBit = 0x80;

// Unsigned samples (midpoint 80h) become signed ones: minus 128 modulo 256.
void to_signed(std::uint8_t* block, std::int32_t count)
{
    std::transform(block, block + count, block, [](std::uint8_t b) { return static_cast<std::uint8_t>(b ^ kSignBit); });
}

void write_checked(dos::Handle file, const void* bytes, std::uint16_t count)
{
    const auto written = dos::write(file, bytes, count);
    if (!written.ok())
        error_stop("Error writing output file - halting.", "");
    if (written.value() < count)
        error_stop("Disk full - halting.", "");
}

void write_samples(dos::Handle file, NoteRecord& note)
{
    const std::uint8_t zero_word[2] = {0, 0};
    write_checked(file, zero_word, 2);
    std::int32_t remaining = note.data_length;
    for (int k = 1; remaining > 0; ++k) {
        const std::int32_t size = std::min(remaining, kBlockBytes);
        remaining -= size;
        std::uint8_t* block = block_data(note, k, size);
        to_signed(block, size);
        write_checked(file, block, static_cast<std::uint16_t>(size));
    }
}

dos::Handle create_output(const std::string& file_name, const std::string& output_directory)
{
    const auto handle = dos::create(file_name);
    if (!handle.ok())
        error_stop("Error creating file \"" + file_name + "\" in directory",
                   "\"" + output_directory + "\" - halting.");
    return handle.value();
}

}  // namespace

void process_note(const std::string& output_directory, const std::string& output_name, const NoteRecord& note)
{
    if (!note.valid)
        return;
    NoteRecord working = note;
    const std::string sam_name = output_name + ".sam";
    const std::string not_name = output_name + ".not";
    const LoopRegion loop = loop_region(working);

    const dos::Handle sam_file = create_output(sam_name, output_directory);
    dos::console_write_line("  Writing file " + sam_name + " ...");
    write_samples(sam_file, working);
    const dos::Status sam_closed = dos::close(sam_file);
    if (!sam_closed.ok())
        dos::runtime_error(sam_closed.error());

    dos::TextFile report(create_output(not_name, output_directory));
    dos::console_write_line("  Writing file " + not_name + " ...");
    write_report(report, sam_name, working.pitch, loop);
    if (!report.close().ok())
        error_stop("Error writing output file - halting.", "");
}

}  // namespace veltron
