#include "veltron/wav_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "bytes/little_endian.h"
#include "veltron/note_tuning.h"
#include "veltron/output_file.h"

namespace veltron {

namespace {

constexpr std::uint32_t kFmtBytes = 16;
constexpr std::uint32_t kSmplBytes = 36;
constexpr std::uint32_t kSmplLoopBytes = 24;
constexpr std::uint16_t kPcmFormat = 1;
constexpr std::uint16_t kMono = 1;
constexpr std::uint16_t kBytesPerFrame = 1;
constexpr std::uint16_t kBitsPerSample = 8;
constexpr std::uint32_t kForwardLoop = 0;
constexpr double kNanosecondsPerSecond = 1e9;
constexpr std::uint8_t kSignBit = 0x80;

// The samples pass through this buffer on their way back to unsigned.
constexpr std::size_t kCopyBytes = 4096;

class HeaderBytes {
public:
    void id(const char (&four)[5]) { m_bytes.insert(m_bytes.end(), four, four + 4); }
    void u16(std::uint16_t value)
    {
        const std::size_t at = grow(2);
        little_endian::put_u16(&m_bytes[at], value);
    }
    void u32(std::uint32_t value)
    {
        const std::size_t at = grow(4);
        little_endian::put_u32(&m_bytes[at], value);
    }
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

private:
    std::size_t grow(std::size_t count)
    {
        const std::size_t at = m_bytes.size();
        m_bytes.resize(at + count);
        return at;
    }

    std::vector<std::uint8_t> m_bytes;
};

std::vector<std::uint8_t> wav_header(const WrittenNote& note, std::uint32_t rate_hz, double sounding_rate_hz)
{
    const auto data_bytes = static_cast<std::uint32_t>(note.record.data_length);
    const std::uint32_t loop_count = note.loop.looped ? 1 : 0;
    const std::uint32_t smpl_bytes = kSmplBytes + kSmplLoopBytes * loop_count;
    const MidiPitch pitch = midi_pitch(note.record.pitch, rate_hz, sounding_rate_hz);

    HeaderBytes header;
    header.id("RIFF");
    header.u32(4 + (8 + kFmtBytes) + (8 + smpl_bytes) + (8 + data_bytes));
    header.id("WAVE");

    header.id("fmt ");
    header.u32(kFmtBytes);
    header.u16(kPcmFormat);
    header.u16(kMono);
    header.u32(rate_hz);
    header.u32(rate_hz * kBytesPerFrame);
    header.u16(kBytesPerFrame);
    header.u16(kBitsPerSample);

    header.id("smpl");
    header.u32(smpl_bytes);
    header.u32(0);
    header.u32(0);
    header.u32(static_cast<std::uint32_t>(std::lround(kNanosecondsPerSecond / rate_hz)));
    header.u32(pitch.unity_note);
    header.u32(pitch.pitch_fraction);
    header.u32(0);
    header.u32(0);
    header.u32(loop_count);
    header.u32(0);
    if (note.loop.looped) {
        // .sam word w holds sample bytes 2 (w - 1) and 2 (w - 1) + 1.
        header.u32(0);
        header.u32(kForwardLoop);
        header.u32(static_cast<std::uint32_t>(2 * (note.loop.repeat_start - 1)));
        header.u32(data_bytes - 1);
        header.u32(0);
        header.u32(0);
    }

    header.id("data");
    header.u32(data_bytes);
    return header.bytes();
}

void write_unsigned_samples(dos::Handle file, const NoteRecord& note)
{
    std::array<std::uint8_t, kCopyBytes> copy{};
    std::int32_t remaining = note.data_length;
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
