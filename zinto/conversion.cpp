#include "zinto/conversion.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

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
    std::uint16_t block_align;
    bool to_8bit;
    bool mix_to_mono;
    bool halve_rate;
};

// Converts the frames of one block in input_buffer into output_buffer and
// returns the bytes stored. A width or channel count given as a template
// argument (0: taken from the shape) makes every inner loop one of known
// length, so that the compiler unrolls it and, where the frame's layout
// allows, works on several frames at once; the results are the same.
template <unsigned kBytesPerSample, unsigned kChannels, unsigned kPasses>
unsigned convert_frames(unsigned frames, const FrameShape& shape)
{
    const unsigned bytes_per_sample = kBytesPerSample ? kBytesPerSample : shape.bytes_per_sample;
    const unsigned channels = kChannels ? kChannels : shape.channels;
    constexpr bool to_8bit = (kPasses & kNarrowPass) != 0;
    constexpr bool mix_to_mono = (kPasses & kMixPass) != 0;
    constexpr bool halve_rate = (kPasses & kHalvePass) != 0;
    assert(bytes_per_sample == shape.bytes_per_sample && channels == shape.channels);
    assert(to_8bit == shape.to_8bit && mix_to_mono == shape.mix_to_mono && halve_rate == shape.halve_rate);

    // Narrowing does nothing to bytes, mixing nothing to one channel.
    const bool narrows = to_8bit && bytes_per_sample > 1;
    const bool mixes = mix_to_mono && channels > 1;
    const std::size_t frame_size = bytes_per_sample * channels;
    const std::size_t in_step = halve_rate ? 2 * frame_size : frame_size;
    const std::size_t out_step = mixes ? (narrows ? 1 : bytes_per_sample) : (narrows ? channels : frame_size);
    assert(out_step == shape.block_align);
    const std::uint8_t* in = input_buffer;
    std::uint8_t* out = output_buffer;

    if (!narrows && !mixes) {
        if (!halve_rate) {
            std::memcpy(out, in, frames * frame_size);
        } else {
            for (std::size_t n = 0; n < frames; ++n)
                for (std::size_t i = 0; i < frame_size; ++i)
                    out[n * out_step + i] = in[n * in_step + i];
        }
    } else if (!mixes) {
        for (std::size_t n = 0; n < frames; ++n)
            narrow_to_8bit(out + n * out_step, in + n * in_step, bytes_per_sample, channels);
    } else if (narrows || bytes_per_sample == 1) {
        for (std::size_t n = 0; n < frames; ++n)
            out[n] = average_8bit(in + n * in_step, bytes_per_sample, channels);
    } else {
        // A sum of two or three bytes per sample fits 32 bits, which the
        // compiler can handle four at a time.
        using Sum = std::conditional_t<kBytesPerSample == 2 || kBytesPerSample == 3, std::uint32_t, std::uint64_t>;
        for (std::size_t n = 0; n < frames; ++n)
            average_wide<Sum>(out + n * out_step, in + n * in_step, bytes_per_sample, channels);
    }
    return static_cast<unsigned>(frames * out_step);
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

// Loops of known width and channel count for the usual formats; any other
// takes them from the shape.
FrameLoop frame_loop_for(const FrameShape& shape)
{
    const unsigned b = shape.bytes_per_sample;
    switch (shape.channels) {
    case 1:
        if (b == 1)
            return loop_for_passes<1, 1>(shape);
        if (b == 2)
            return loop_for_passes<2, 1>(shape);
        if (b == 3)
            return loop_for_passes<3, 1>(shape);
        break;
    case 2:
        if (b == 1)
            return loop_for_passes<1, 2>(shape);
        if (b == 2)
            return loop_for_passes<2, 2>(shape);
        if (b == 3)
            return loop_for_passes<3, 2>(shape);
        break;
    case 5:
        if (b == 3)
            return loop_for_passes<3, 5>(shape);
        break;
    case 6:
        if (b == 2)
            return loop_for_passes<2, 6>(shape);
        break;
    case 8:
        if (b == 2)
            return loop_for_passes<2, 8>(shape);
        break;
    default: break;
    }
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

    const FrameShape shape{input_format.bytes_per_sample, input_format.channels, output_format.header.block_align,
                           answers.to_8bit, answers.mix_to_mono, answers.halve_rate};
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
