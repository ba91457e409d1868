/*
 * Works out where the input's samples end and what the output header says, from the arguments
 * alone, without touching files or shared state.
 */
#include "zinto/output_format.h"

#include "wav/wav_header.h"

namespace zinto {

std::uint32_t sample_data_end(std::uint32_t first_sample, std::uint32_t file_length, std::uint32_t data_size)
{
    const bool size_unknown = data_size == 0 || data_size == 0xFFFFFFFFu;
    // Comparing with the bytes left after first_sample avoids a sum that could wrap past 32 bits;
    // first_sample must not exceed file_length.
    if (size_unknown || data_size > file_length - first_sample)
        return file_length;
    return first_sample + data_size;
}

OutputFormat make_output_format(const InputFormat& input, const Answers& chosen)
{
    OutputFormat out{};
    wav::WavHeader& h = out.header;
    h = wav::kHeaderTemplate;
    h.channels = chosen.mix_to_mono ? std::uint16_t{1} : input.channels;
    // An odd rate rounds down: 11025 becomes 5512.
    h.sample_rate = chosen.halve_rate ? input.sample_rate / 2 : input.sample_rate;
    if (chosen.to_8bit) {
        h.bits_per_sample = 8;
        out.out_bytes_per_sample = 1;
    } else {
        h.bits_per_sample = input.bits_per_sample;
        out.out_bytes_per_sample = input.bytes_per_sample;
    }
    // Needs the width and channel count set above: 16-bit stereo mixed but not narrowed gives 2 *
    // 1 = 2 bytes.
    h.block_align = static_cast<std::uint16_t>(out.out_bytes_per_sample * h.channels);
    h.byte_rate = h.sample_rate * h.block_align;
    out.out_frame_count = chosen.halve_rate ? halved_frame_count(input.frame_count) : input.frame_count;
    wav::set_data_size(h, out.out_frame_count * h.block_align);
    return out;
}

}  // namespace zinto
