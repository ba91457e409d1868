/*
 * Turns a note's signed 8-bit sample blocks into a mono WAV file. write_wav has wav_header build
 * the whole header, sizes and sampler chunk included, before it creates the file, so nothing has
 * to be filled in afterwards. write_unsigned_samples then goes through the note's blocks in order
 * and converts them piece by piece in a small local copy.
 */
#include "veltron/wav_writer.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "veltron/note_tuning.h"
#include "veltron/output_file.h"
#include "wav/wav_header.h"

namespace veltron {

namespace {

// Flipping the top bit adds 128 modulo 256: -128 (80h) becomes 0, 0 becomes 128 and 127 (7Fh)
// becomes 255.
constexpr std::uint8_t kSignBit = 0x80;

// The samples pass through this buffer on their way back to unsigned.
constexpr std::size_t kCopyBytes = 4096;

std::vector<std::uint8_t> wav_header(const WrittenNote& note, std::uint32_t rate_hz, double sounding_rate_hz)
{
    const auto data_bytes = static_cast<std::uint32_t>(note.record.data_length);
    const MidiPitch pitch = midi_pitch(note.record.pitch, rate_hz, sounding_rate_hz);
    // .sam word w holds sample bytes 2 (w - 1) and 2 (w - 1) + 1.
    const wav::SampleLoop loop{static_cast<std::uint32_t>(2 * (note.loop.repeat_start - 1)), data_bytes - 1};
    // The chunk refers to loop through a span, so loop must live until encode has run. An unlooped
    // note gets an empty span, and its header takes 88 bytes instead of 112.
    const wav::SamplerChunk sampler{pitch.unity_note, pitch.pitch_fraction,
                                    note.loop.looped ? std::span(&loop, 1) : std::span<const wav::SampleLoop>()};

    wav::WavHeader header = wav::mono_8bit_header(rate_hz);
    wav::set_data_size(header, data_bytes, &sampler);
    std::vector<std::uint8_t> bytes(wav::header_size(&sampler));
    wav::encode(header, &sampler, bytes);
    return bytes;
}

void write_unsigned_samples(dos::Handle file, const NoteRecord& note)
{
    std::array<std::uint8_t, kCopyBytes> copy{};
    std::int32_t remaining = note.data_length;
    // Blocks are numbered from 1, and the last one may be shorter than kBlockBytes.
    for (int k = 1; remaining > 0; ++k) {
        const std::int32_t size = std::min(remaining, kBlockBytes);
        remaining -= size;
        const std::uint8_t* block = block_data(note, k, size);
        for (std::int32_t done = 0; done < size;) {
            const auto count = static_cast<std::uint16_t>(std::min<std::int32_t>(size - done, kCopyBytes));
            std::transform(block + done, block + done + count, copy.begin(),
                           [](std::uint8_t b) { return static_cast<std::uint8_t>(b ^ kSignBit); });
            write_checked(file, copy.data(), count);
            done += count;
        }
    }
}

}  // namespace

void write_wav(const std::string& output_directory, const WrittenNote& note, std::uint32_t rate_hz,
               double sounding_rate_hz)
{
    const std::vector<std::uint8_t> header = wav_header(note, rate_hz, sounding_rate_hz);
    const dos::Handle file = create_output(note.name + ".wav", output_directory);
    write_checked(file, header.data(), static_cast<std::uint16_t>(header.size()));
    write_unsigned_samples(file, note.record);
    close_output(file);
}

}  // namespace veltron
