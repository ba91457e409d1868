/*
 * Converts the sample data block by block from the input file to the output file.
 * write_output_header must run first, with the input standing at its first sample byte, because it
 * sets the block.bytes_left and output_format that convert_data relies on. convert_data then
 * repeats read, convert and write through the shared buffers until read_block returns 0. A failed
 * read, seek or write ends the program.
 */
#include "zinto/conversion.h"

#include <algorithm>

#include "platform/dos/dos.h"
#include "zinto/console.h"
#include "zinto/frame_loops.h"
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
    // DOS reports a full disk as a short count and not as an error, so the count is compared too.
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

}  // namespace

void write_output_header()
{
    const std::uint32_t first_sample = seek_or_fail(0, dos::SeekOrigin::current);
    const std::uint32_t file_length = seek_or_fail(0, dos::SeekOrigin::end);
    const std::uint32_t end = sample_data_end(first_sample, file_length, input_format.data_size);
    input_format.frame_count = (end - first_sample) / input_format.frame_size;
    // Finding the length left the input at its end, so it must go back before the first block is
    // read.
    seek_or_fail(static_cast<std::int32_t>(first_sample), dos::SeekOrigin::start);
    block.bytes_left = end - first_sample;

    output_format = make_output_format(input_format, answers);
    const auto bytes = wav::encode(output_format.header);
    write_exact(bytes.data(), static_cast<std::uint16_t>(bytes.size()));
}

void convert_data()
{
    block.frames_per_block = answers.halve_rate ? kFramesPerHalvedBlock : kFramesPerBlock;
    // With 4-byte frames, such as 16-bit stereo, this is 4096 bytes, or 8192 when the rate is
    // halved.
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
    // bytes_left stops the read where the sample data end, so whatever follows them in the file
    // isn't converted as sound.
    const auto asked = static_cast<std::uint16_t>(std::min<std::uint32_t>(block.read_size, block.bytes_left));
    const auto got = dos::read(input_handle, input_buffer, asked);
    if (!got.ok())
        fatal(kReadErrorMessage);
    block.bytes_left -= got.value();
    // The result counts frames to produce: a full block with halving reads 2048 frames and makes
    // 1024, the same as a full block without it.
    if (got.value() == block.read_size)
        return kFramesPerBlock;
    // The division drops an incomplete last frame: 10 bytes of 4-byte frames make 2.
    const auto frames = static_cast<std::uint16_t>(got.value() / input_format.frame_size);
    return answers.halve_rate ? static_cast<std::uint16_t>(halved_frame_count(frames)) : frames;
}

void write_block() { write_exact(output_buffer, block.write_pos); }

}  // namespace zinto
