// The RIFF WAVE header in front of every .wav file the tools write: a
// 12-byte preamble, a plain PCM "fmt " chunk of 16 bytes, where asked a
// sampler chunk ("smpl") with the samples' pitch and loops, and the header
// of the "data" chunk, whose body (the sample frames) follows at once.
// Without the sampler chunk it is 44 bytes:
//
//   offset  width  field            content
//        0      4  riff_id          "RIFF"
//        4      4  riff_size        data_size + 36
//        8      4  wave_id          "WAVE"
//       12      4  fmt_id           "fmt " (the fourth character is a blank)
//       16      4  fmt_size         16
//       20      2  format_tag       1, plain PCM
//       22      2  channels         samples per frame
//       24      4  sample_rate      frames per second
//       28      4  byte_rate        sample_rate * block_align, modulo 2^32
//       32      2  block_align      bytes per frame
//       34      2  bits_per_sample  significant bits of one sample
//       36      4  data_id          "data"
//       40      4  data_size        bytes of sample frames that follow
//
// The sampler chunk stands between the "fmt " and the "data" chunk: "smpl",
// its size (36 + 24 per loop), maker 0, product 0, nanoseconds per frame,
// unity note, pitch fraction, SMPTE format 0 and offset 0, the loop count,
// no sampler data (0); then each loop: its number from 0, type 0 (forward),
// first frame, last frame, fraction 0, play count 0 (endless). riff_size
// then counts the sampler chunk too.
//
// Every number is unsigned and little-endian. A sample of one byte is
// unsigned with 128 as silence; a wider sample is signed two's complement,
// least significant byte first, its significant bits the high ones.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace wav {

using ChunkId = std::array<std::uint8_t, 4>;

inline constexpr ChunkId kRiffId{'R', 'I', 'F', 'F'};
inline constexpr ChunkId kWaveId{'W', 'A', 'V', 'E'};
inline constexpr ChunkId kFmtId{'f', 'm', 't', ' '};
inline constexpr ChunkId kSamplerId{'s', 'm', 'p', 'l'};
inline constexpr ChunkId kDataId{'d', 'a', 't', 'a'};

inline constexpr std::uint32_t kFmtSize = 16;
inline constexpr std::uint16_t kFormatPcm = 1;
inline constexpr std::size_t kHeaderSize = 44;
// riff_size counts everything after its own field: the rest of the header
// (36 bytes without a sampler chunk) and the sample frames.
inline constexpr std::uint32_t kRiffSizeBeyondData = 36;
// The largest data_size whose riff_size still fits 32 bits.
inline constexpr std::uint32_t kLargestDataSize = 0xFFFFFFFFu - kRiffSizeBeyondData;

struct WavHeader {
    ChunkId riff_id;
    std::uint32_t riff_size;
    ChunkId wave_id;
    ChunkId fmt_id;
    std::uint32_t fmt_size;
    std::uint16_t format_tag;
    std::uint16_t channels;
    std::uint32_t sample_rate;
    std::uint32_t byte_rate;
    std::uint16_t block_align;
    std::uint16_t bits_per_sample;
    ChunkId data_id;
    std::uint32_t data_size;
};

// The constant fields set, every variable field 0.
inline constexpr WavHeader kHeaderTemplate{kRiffId, 0, kWaveId, kFmtId, kFmtSize, kFormatPcm, 0, 0, 0, 0, 0, kDataId, 0};

// A forward loop that plays for ever, from first_frame to last_frame, both
// played.
struct SampleLoop {
    std::uint32_t first_frame;
    std::uint32_t last_frame;
};

// What a sampler needs to play the samples at a note: the MIDI note at
// which they sound at the file's own rate, how far above it in 1/2^32 of a
// semitone, and the loops.
struct SamplerChunk {
    std::uint32_t unity_note;
    std::uint32_t pitch_fraction;
    std::span<const SampleLoop> loops;
};

// The header of a mono recording of unsigned 8-bit samples at rate_hz: one
// byte a frame, so the byte rate is the rate. Both sizes are 0, as they stay
// while the recording's length is not known.
WavHeader mono_8bit_header(std::uint32_t rate_hz);

// Both sizes for data_size bytes of sample frames behind the header, with
// the sampler chunk where there is one; riff_size is taken modulo 2^32.
void set_data_size(WavHeader& header, std::uint32_t data_size, const SamplerChunk* sampler = nullptr);

// Bytes from the start of the file to the first sample frame.
std::size_t header_size(const SamplerChunk* sampler = nullptr);

// Writes the header into bytes, which hold header_size(sampler) bytes:
// every field as the header gives it, sizes included, and the sampler chunk
// where there is one. Pure integer and byte work, so that it may run from a
// signal handler.
void encode(const WavHeader& header, const SamplerChunk* sampler, std::span<std::uint8_t> bytes);
std::array<std::uint8_t, kHeaderSize> encode(const WavHeader& header);

// Bytes that one channel's sample occupies: 1 for 1 to 8 bits, 2 for 9 to
// 16 and so on.
constexpr std::uint16_t bytes_per_sample(std::uint16_t bits_per_sample)
{
    return static_cast<std::uint16_t>((bits_per_sample + 7u) / 8u);
}

constexpr bool same_id(const std::uint8_t* bytes, const ChunkId& id)
{
    return bytes[0] == id[0] && bytes[1] == id[1] && bytes[2] == id[2] && bytes[3] == id[3];
}

}  // namespace wav
