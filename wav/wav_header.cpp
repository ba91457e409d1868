/*
 * Builds WAV headers and lays them out as bytes. A header can start from mono_8bit_header, gets
 * its sizes from set_data_size and is then encoded into a buffer of header_size bytes. The same
 * sampler chunk, or none, must go to all of these calls, since riff_size counts it while encode
 * writes the sizes just as stored. Writer puts the fields down one by one in little-endian order,
 * so the layout doesn't depend on how WavHeader is padded in memory.
 */
#include "wav/wav_header.h"

#include <algorithm>
#include <cassert>

#include "bytes/little_endian.h"

namespace wav {

namespace {

inline constexpr std::size_t kChunkHeaderSize = 8;
inline constexpr std::uint32_t kSamplerFixedSize = 36;
inline constexpr std::uint32_t kSamplerLoopSize = 24;
inline constexpr std::uint32_t kForwardLoop = 0;
inline constexpr std::uint32_t kEndlessLoop = 0;
inline constexpr std::uint64_t kNanosecondsPerSecond = 1'000'000'000;

std::uint32_t sampler_body_size(const SamplerChunk& sampler)
{
    // One loop makes 36 + 24 = 60 bytes; the chunk's own identifier and size field are not
    // counted.
    return kSamplerFixedSize + kSamplerLoopSize * static_cast<std::uint32_t>(sampler.loops.size());
}

// The length of one frame in whole nanoseconds, rounded to nearest.
std::uint32_t frame_period_ns(std::uint32_t rate_hz)
{
    // A rate of 0 would divide by zero below.
    if (rate_hz == 0)
        return 0;
    // Adding half the divisor first rounds to nearest: at 44100 Hz, 2000044100 / 88200 gives
    // 22676, where the exact period is about 22675.74.
    return static_cast<std::uint32_t>((2 * kNanosecondsPerSecond + rate_hz) / (2 * std::uint64_t{rate_hz}));
}

// Lays down identifiers and numbers one after another.
class Writer {
public:
    explicit Writer(std::span<std::uint8_t> bytes) : m_bytes(bytes) {}

    void id(const ChunkId& value)
    {
        std::copy(value.begin(), value.end(), take(4));
    }
    void u16(std::uint16_t value) { little_endian::put_u16(take(2), value); }
    void u32(std::uint32_t value) { little_endian::put_u32(take(4), value); }
    std::size_t written() const { return m_at; }

private:
    std::uint8_t* take(std::size_t count)
    {
        // Room is checked by assert alone, which a build with NDEBUG leaves out, so the caller
        // must hand in a large enough buffer.
        assert(m_at + count <= m_bytes.size());
        std::uint8_t* at = m_bytes.data() + m_at;
        m_at += count;
        return at;
    }

    std::span<std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

void write_sampler_chunk(Writer& out, const SamplerChunk& sampler, std::uint32_t rate_hz)
{
    out.id(kSamplerId);
    out.u32(sampler_body_size(sampler));
    out.u32(0);  // maker
    out.u32(0);  // product
    out.u32(frame_period_ns(rate_hz));
    out.u32(sampler.unity_note);
    out.u32(sampler.pitch_fraction);
    out.u32(0);  // SMPTE format
    out.u32(0);  // SMPTE offset
    out.u32(static_cast<std::uint32_t>(sampler.loops.size()));
    out.u32(0);  // bytes of sampler data
    std::uint32_t number = 0;
    for (const SampleLoop& loop : sampler.loops) {
        out.u32(number++);
        out.u32(kForwardLoop);
        out.u32(loop.first_frame);
        out.u32(loop.last_frame);
        out.u32(0);  // fraction of a frame
        out.u32(kEndlessLoop);
    }
}

}  // namespace

WavHeader mono_8bit_header(std::uint32_t rate_hz)
{
    WavHeader header = kHeaderTemplate;
    header.channels = 1;
    header.sample_rate = rate_hz;
    header.byte_rate = rate_hz;
    header.block_align = 1;
    header.bits_per_sample = 8;
    return header;
}

void set_data_size(WavHeader& header, std::uint32_t data_size, const SamplerChunk* sampler)
{
    header.data_size = data_size;
    // The RIFF chunk's own identifier and size field, 8 bytes, are left out: with one loop and
    // 1000 data bytes this is 112 - 8 + 1000 = 1104.
    header.riff_size = static_cast<std::uint32_t>(header_size(sampler) - kChunkHeaderSize) + data_size;
}

std::size_t header_size(const SamplerChunk* sampler)
{
    return kHeaderSize + (sampler != nullptr ? kChunkHeaderSize + sampler_body_size(*sampler) : 0);
}

void encode(const WavHeader& header, const SamplerChunk* sampler, std::span<std::uint8_t> bytes)
{
    Writer out(bytes);
    out.id(header.riff_id);
    out.u32(header.riff_size);
    out.id(header.wave_id);
    out.id(header.fmt_id);
    out.u32(header.fmt_size);
    out.u16(header.format_tag);
    out.u16(header.channels);
    out.u32(header.sample_rate);
    out.u32(header.byte_rate);
    out.u16(header.block_align);
    out.u16(header.bits_per_sample);
    if (sampler != nullptr)
        write_sampler_chunk(out, *sampler, header.sample_rate);
    out.id(header.data_id);
    out.u32(header.data_size);
    assert(out.written() == header_size(sampler));
}

std::array<std::uint8_t, kHeaderSize> encode(const WavHeader& header)
{
    std::array<std::uint8_t, kHeaderSize> bytes{};
    encode(header, nullptr, bytes);
    return bytes;
}

}  // namespace wav
