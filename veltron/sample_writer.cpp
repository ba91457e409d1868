/*
 * Turns one loaded note into its .sam and .not files. process_note works out the loop on a copy of
 * the record, writes the samples block by block, then writes the report with that same loop. The
 * copy holds the same block segments as the caller's note, so the change to signed values happens
 * in the caller's sample memory, and a second call for the same note would flip it back.
 */
#include "veltron/sample_writer.h"

#include <algorithm>

#include "platform/rtl/text_file.h"
#include "veltron/error_stop.h"
#include "veltron/output_file.h"
#include "veltron/report.h"

namespace veltron {

namespace {

constexpr std::uint8_t kSignBit = 0x80;

// Unsigned samples (midpoint 80h) become signed ones: minus 128 modulo 256.
void to_signed(std::uint8_t* block, std::int32_t count)
{
    // Flipping the top bit does it: 80h becomes 00h, FFh becomes 7Fh, and 00h becomes 80h, which
    // is -128.
    std::transform(block, block + count, block, [](std::uint8_t b) { return static_cast<std::uint8_t>(b ^ kSignBit); });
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

}  // namespace

std::optional<WrittenNote> process_note(const std::string& output_directory, const std::string& output_name,
                                        const NoteRecord& note)
{
    if (!note.valid)
        return std::nullopt;
    WrittenNote written{output_name, note, {}};
    const std::string sam_name = output_name + ".sam";
    const std::string not_name = output_name + ".not";
    // Comes before write_samples, which takes its byte count from this same record.
    written.loop = loop_region(written.record);

    const dos::Handle sam_file = create_output(sam_name, output_directory);
    write_samples(sam_file, written.record);
    close_output(sam_file);

    rtl::TextFile report(create_output(not_name, output_directory));
    write_report(report, sam_name, written.record.pitch, written.loop);
    if (!report.close().ok())
        error_stop(kWriteErrorMessage, "");
    return written;
}

}  // namespace veltron
