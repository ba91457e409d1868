#include "zinto/conversion.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <utility>

#include "platform/dos/dos.h"
#include "zinto/console.h"
#include "zinto/frame_passes.h"
#include "zinto/output_format.h"
#include "zinto/storage.h"

namespace zinto {

namespace {

inline constexpr std::uint16_t kFramesPerBlock = 1024;
inline constexpr std::uint16_t kFramesPerHalvedBlock = 2048;

struct BlockState {
    std::uint16_t frames_per_block;
    std::uint16_t read_size;
    // At the end of a block, the bytes of output_buffer to write.
    std::uint16_t write_pos;
    // Sample bytes not yet read, up to where the sample data end.
    std::uint32_t bytes_left;
};

BlockState block;

void write_exact(const void* bytes, std::uint16_t count)
{
    const auto written = dos::write(output_handle, bytes, count);
    if (!written.ok() || written.value() != count)
        fatal(kWriteErrorMessage);
}

std::uint32_t seek_or_fail(std::int32_t offset, dos::SeekOrigin origin)
{
    const auto position = dos::seek(input_handle, offset, origin);
    if (!position.ok())
        fatal(kReadErrorMessage);
    return position.value();
}

// The frame at read_pos of input_buffer into frame_buffer, as one 16-byte
// copy whatever the frame's size (the buffer has slack for it).
[[gnu::always_inline]] inline void fetch_frame(unsigned& read_pos, unsigned frame_size)
{
    std::memcpy(frame_buffer, input_buffer + read_pos, kFrameBufferSize);
    read_pos += frame_size;
}

// The first block_align bytes of frame_buffer to write_pos of
// output_buffer. A frame untouched by the passes goes as one 16-byte copy
// (the buffer has slack for it). One that the passes have just rewritten in
// bytes goes byte by byte, since a wider load of bytes just stored would
// wait for those stores to drain.
[[gnu::always_inline]] inline void store_frame(unsigned& write_pos, unsigned block_align, bool rewritten)
{
    std::uint8_t* out = output_buffer + write_pos;
    write_pos += block_align;
    if (!rewritten) {
        std::memcpy(out, frame_buffer, kFrameBufferSize);
        return;
    }
    switch (block_align) {
    case 16: out[15] = frame_buffer[15]; [[fallthrough]];
    case 15: out[14] = frame_buffer[14]; [[fallthrough]];
    case 14: out[13] = frame_buffer[13]; [[fallthrough]];
    case 13: out[12] = frame_buffer[12]; [[fallthrough]];
    case 12: out[11] = frame_buffer[11]; [[fallthrough]];
    case 11: out[10] = frame_buffer[10]; [[fallthrough]];
    case 10: out[9] = frame_buffer[9]; [[fallthrough]];
    case 9: out[8] = frame_buffer[8]; [[fallthrough]];
    case 8: out[7] = frame_buffer[7]; [[fallthrough]];
    case 7: out[6] = frame_buffer[6]; [[fallthrough]];
    case 6: out[5] = frame_buffer[5]; [[fallthrough]];
    case 5: out[4] = frame_buffer[4]; [[fallthrough]];
    case 4: out[3] = frame_buffer[3]; [[fallthrough]];
    case 3: out[2] = frame_buffer[2]; [[fallthrough]];
    case 2: out[1] = frame_buffer[1]; [[fallthrough]];
    default: out[0] = frame_buffer[0];
    }
}

inline constexpr unsigned kNarrowPass = 1;
inline constexpr unsigned kMixPass = 2;
inline constexpr unsigned kHalvePass = 4;
inline constexpr unsigned kAllPasses = kNarrowPass | kMixPass | kHalvePass;

// What the frame loop needs, copied out of the records: every byte the loop
// stores could otherwise stand for any of them, and they would be read again
// from memory for every frame.
struct FrameShape {
    std::uint16_t bytes_per_sample;
    std::uint16_t channels;
    std::uint16_t out_bytes_per_sample;
    std::uint16_t block_align;
    bool to_8bit;
    bool mix_to_mono;
    bool halve_rate;
};

// Converts the frames of one block in input_buffer into output_buffer and
// returns the bytes stored. A width or channel count given as a template
// argument (0: taken from the shape) lets the compiler unroll the passes for
// the usual formats; the passes and their results are the same.
template <unsigned kBytesPerSample, unsigned kChannels, unsigned kPasses>
unsigned convert_frames(unsigned frames, const FrameShape& shape)
{
    const auto bytes_per_sample = static_cast<std::uint16_t>(kBytesPerSample ? kBytesPerSample : shape.bytes_per_sample);
    const auto channels = static_cast<std::uint16_t>(kChannels ? kChannels : shape.channels);
    const unsigned frame_size = bytes_per_sample * channels;
    constexpr bool to_8bit = (kPasses & kNarrowPass) != 0;
    constexpr bool mix_to_mono = (kPasses & kMixPass) != 0;
    constexpr bool halve_rate = (kPasses & kHalvePass) != 0;
    const auto out_bytes_per_sample = static_cast<std::uint16_t>(to_8bit ? 1 : bytes_per_sample);
    const unsigned block_align = mix_to_mono ? out_bytes_per_sample : out_bytes_per_sample * channels;
    assert(out_bytes_per_sample == shape.out_bytes_per_sample && block_align == shape.block_align);
    assert(to_8bit == shape.to_8bit && mix_to_mono == shape.mix_to_mono && halve_rate == shape.halve_rate);

    // Narrowing rewrites the frame whenever its samples are wider than a
    // byte, mixing whenever it has two or more channels.
    const bool rewritten = (to_8bit && bytes_per_sample > 1) || (mix_to_mono && channels > 1);
    unsigned read_pos = 0;
    unsigned write_pos = 0;
    for (unsigned n = 0; n < frames; ++n) {
        fetch_frame(read_pos, frame_size);
        if (to_8bit)
            narrow_to_8bit(frame_buffer, bytes_per_sample, channels);
        if (mix_to_mono)
            mix_frame(frame_buffer, out_bytes_per_sample, channels);
        store_frame(write_pos, block_align, rewritten);
        if (halve_rate)
            read_pos += frame_size;
    }
    return write_pos;
}

using FrameLoop = unsigned (*)(unsigned frames, const FrameShape& shape);

template <unsigned kBytesPerSample, unsigned kChannels, unsigned... kPasses>
constexpr std::array<FrameLoop, sizeof...(kPasses)> loops_for_passes(std::integer_sequence<unsigned, kPasses...>)
{
    return {convert_frames<kBytesPerSample, kChannels, kPasses>...};
}

// One loop for each set of answers, so that the answers cost no test per frame.
template <unsigned kBytesPerSample, unsigned kChannels>
FrameLoop loop_for_passes(const FrameShape& shape)
{
    static constexpr auto loops =
        loops_for_passes<kBytesPerSample, kChannels>(std::make_integer_sequence<unsigned, kAllPasses + 1>{});
    const unsigned passes = (shape.to_8bit ? kNarrowPass : 0) | (shape.mix_to_mono ? kMixPass : 0) |
                            (shape.halve_rate ? kHalvePass : 0);
    return loops[passes];
}

FrameLoop frame_loop_for(const FrameShape& shape)
{
    if (shape.channels == 2) {
        switch (shape.bytes_per_sample) {
        case 1: return loop_for_passes<1, 2>(shape);
        case 2: return loop_for_passes<2, 2>(shape);
        case 3: return loop_for_passes<3, 2>(shape);
        default: break;
        }
    }
    if (shape.channels == 1)
        return loop_for_passes<0, 1>(shape);
    return loop_for_passes<0, 0>(shape);
}

}  // namespace

void write_output_header()
{
    const std::uint32_t first_sample = seek_or_fail(0, dos::SeekOrigin::current);
    const std::uint32_t file_length = seek_or_fail(0, dos::SeekOrigin::end);
    const std::uint32_t end = sample_data_end(first_sample, file_length, input_format.data_size);
    input_format.frame_count = (end - first_sample) / input_format.frame_size;
    seek_or_fail(static_cast<std::int32_t>(first_sample), dos::SeekOrigin::start);
    block.bytes_left = end - first_sample;

    output_format = make_output_format(input_format, answers);
    const auto bytes = wav::encode(output_format.header);
    write_exact(bytes.data(), static_cast<std::uint16_t>(bytes.size()));
}

void convert_data()
{
    block.frames_per_block = answers.halve_rate ? kFramesPerHalvedBlock : kFramesPerBlock;
    block.read_size = static_cast<std::uint16_t>(block.frames_per_block * input_format.frame_size);

    const FrameShape shape{input_format.bytes_per_sample, input_format.channels, output_format.out_bytes_per_sample,
                           output_format.header.block_align,   answers.to_8bit,   answers.mix_to_mono,
                           answers.halve_rate};
    const FrameLoop convert_frames = frame_loop_for(shape);
    while (true) {
        const std::uint16_t frames = read_block();
        if (frames == 0)
            break;
        block.write_pos = static_cast<std::uint16_t>(convert_frames(frames, shape));
        write_block();
    }
}

std::uint16_t read_block()
{
    const auto asked = static_cast<std::uint16_t>(std::min<std::uint32_t>(block.read_size, block.bytes_left));
    const auto got = dos::read(input_handle, input_buffer, asked);
    if (!got.ok())
        fatal(kReadErrorMessage);
    block.bytes_left -= got.value();
    if (got.value() == block.read_size)
        return kFramesPerBlock;
    const auto frames = static_cast<std::uint16_t>(got.value() / input_format.frame_size);
    return answers.halve_rate ? static_cast<std::uint16_t>(halved_frame_count(frames)) : frames;
}

void write_block() { write_exact(output_buffer, block.write_pos); }

}  // namespace zinto
