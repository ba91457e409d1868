#include "zinto/frame_passes.h"

#include <cassert>

namespace zinto {

namespace {

inline constexpr std::uint8_t kSignFlip = 0x80;
inline constexpr unsigned kMaxWideBytes = 8;

}  // namespace

void narrow_to_8bit(std::uint8_t* frame, std::uint16_t bytes_per_sample, std::uint16_t channels)
{
    if (bytes_per_sample == 1)
        return;
    const std::uint8_t* top = frame + bytes_per_sample - 1;
    for (unsigned ch = 0; ch < channels; ++ch, top += bytes_per_sample)
        frame[ch] = static_cast<std::uint8_t>(*top ^ kSignFlip);
}

void average_8bit(std::uint8_t* frame, std::uint16_t channels)
{
    unsigned sum = 0;
    for (unsigned ch = 0; ch < channels; ++ch)
        sum += frame[ch];
    frame[0] = static_cast<std::uint8_t>(sum / channels);
}

void average_wide(std::uint8_t* frame, std::uint16_t bytes_per_sample, std::uint16_t channels)
{
    const unsigned b = bytes_per_sample;
    assert(b >= 2 && b <= kMaxWideBytes && channels >= 1);

    // Each term is the sample plus 2^(8b-1), an unsigned number of b + 1
    // bytes, so the sum of at most 8 of them never overflows b + 1 bytes.
    std::uint8_t mix_sum[kMaxWideBytes + 1] = {};
    const std::uint8_t* sample = frame;
    for (unsigned ch = 0; ch < channels; ++ch, sample += b) {
        unsigned carry = 0;
        for (unsigned i = 0; i + 1 < b; ++i) {
            const unsigned t = mix_sum[i] + sample[i] + carry;
            mix_sum[i] = static_cast<std::uint8_t>(t);
            carry = t >> 8;
        }
        const unsigned top_term = static_cast<std::uint8_t>(sample[b - 1] ^ kSignFlip);
        const unsigned t = mix_sum[b - 1] + top_term + carry;
        mix_sum[b - 1] = static_cast<std::uint8_t>(t);
        mix_sum[b] = static_cast<std::uint8_t>(mix_sum[b] + (t >> 8));
    }

    // Long division from the top: the top two bytes give the top result
    // byte, always below 256; each lower byte then follows the remainder.
    unsigned remainder = 0;
    unsigned dividend = (unsigned{mix_sum[b]} << 8) | mix_sum[b - 1];
    frame[b - 1] = static_cast<std::uint8_t>(dividend / channels);
    remainder = dividend % channels;
    for (unsigned i = b - 1; i-- > 0;) {
        dividend = (remainder << 8) | mix_sum[i];
        frame[i] = static_cast<std::uint8_t>(dividend / channels);
        remainder = dividend % channels;
    }
    frame[b - 1] = static_cast<std::uint8_t>(frame[b - 1] ^ kSignFlip);
}

void mix_frame(std::uint8_t* frame, std::uint16_t bytes_per_sample, std::uint16_t channels)
{
    if (channels == 1)
        return;
    if (bytes_per_sample >= 2)
        average_wide(frame, bytes_per_sample, channels);
    else
        average_8bit(frame, channels);
}

}  // namespace zinto
