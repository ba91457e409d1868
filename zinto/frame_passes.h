// The per-frame passes of the conversion. Each works on one frame at the
// start of a buffer of at least 16 bytes and rewrites it in place from its
// first byte on, with integer operations only: byte-wise additions with
// carry and divisions of a small number by the channel count, so that any
// sample width up to 8 bytes is averaged exactly on a 16-bit processor.
// They are inline because the block loop runs them for every frame.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>

namespace zinto {

namespace detail {

inline constexpr std::uint8_t kSignFlip = 0x80;
inline constexpr unsigned kMaxWideBytes = 8;
inline constexpr unsigned kMaxChannels = 16;

// Dividing by the channel count as a multiplication: with m = ceil(2^16 / n),
// (d * m) >> 16 is exactly d / n rounded down for every d below 4096, and
// every dividend here is below 4096 (16 bytes of 255, or a remainder below 8
// followed by one byte).
inline constexpr std::array<std::uint32_t, kMaxChannels + 1> kReciprocal = [] {
    std::array<std::uint32_t, kMaxChannels + 1> table{};
    for (unsigned n = 1; n <= kMaxChannels; ++n)
        table[n] = (65536u + n - 1) / n;
    return table;
}();

inline unsigned divide_small(unsigned dividend, unsigned channels)
{
    assert(dividend < 4096 && channels >= 1 && channels <= kMaxChannels);
    return (dividend * kReciprocal[channels]) >> 16;
}

}  // namespace detail

// Keeps the most significant byte of each channel's sample, flipped from
// signed to unsigned; the low bytes are dropped, with no rounding. A frame
// of 1-byte samples is left as it is.
inline void narrow_to_8bit(std::uint8_t* frame, std::uint16_t bytes_per_sample, std::uint16_t channels)
{
    if (bytes_per_sample == 1)
        return;
    const std::uint8_t* top = frame + bytes_per_sample - 1;
    for (unsigned ch = 0; ch < channels; ++ch, top += bytes_per_sample)
        frame[ch] = static_cast<std::uint8_t>(*top ^ detail::kSignFlip);
}

// The floored mean of channels unsigned bytes, into byte 0.
inline void average_8bit(std::uint8_t* frame, std::uint16_t channels)
{
    unsigned sum = 0;
    for (unsigned ch = 0; ch < channels; ++ch)
        sum += frame[ch];
    frame[0] = static_cast<std::uint8_t>(detail::divide_small(sum, channels));
}

// The exact mean of channels signed samples of bytes_per_sample bytes (2 to
// 8), rounded towards minus infinity, into the first sample.
inline void average_wide(std::uint8_t* frame, std::uint16_t bytes_per_sample, std::uint16_t channels)
{
    const unsigned b = bytes_per_sample;
    assert(b >= 2 && b <= detail::kMaxWideBytes && channels >= 1 && b * channels <= 16);

    // Each term is the sample plus 2^(8b-1), an unsigned number of b + 1
    // bytes, so the sum of at most 8 of them never overflows b + 1 bytes.
    std::uint8_t mix_sum[detail::kMaxWideBytes + 1] = {};
    const std::uint8_t* sample = frame;
    for (unsigned ch = 0; ch < channels; ++ch, sample += b) {
        unsigned carry = 0;
        for (unsigned i = 0; i + 1 < b; ++i) {
            const unsigned t = mix_sum[i] + sample[i] + carry;
            mix_sum[i] = static_cast<std::uint8_t>(t);
            carry = t >> 8;
        }
        const unsigned top_term = static_cast<std::uint8_t>(sample[b - 1] ^ detail::kSignFlip);
        const unsigned t = mix_sum[b - 1] + top_term + carry;
        mix_sum[b - 1] = static_cast<std::uint8_t>(t);
        mix_sum[b] = static_cast<std::uint8_t>(mix_sum[b] + (t >> 8));
    }

    // Long division from the top. The sum is below channels * 2^(8b), so
    // its top byte is already a remainder (below channels), and each step
    // gives one result byte below 256.
    unsigned remainder = mix_sum[b];
    for (unsigned i = b; i-- > 0;) {
        const unsigned dividend = (remainder << 8) | mix_sum[i];
        const unsigned quotient = detail::divide_small(dividend, channels);
        frame[i] = static_cast<std::uint8_t>(quotient);
        remainder = dividend - quotient * channels;
    }
    frame[b - 1] = static_cast<std::uint8_t>(frame[b - 1] ^ detail::kSignFlip);
}

// Leaves one sample at the start of the frame: nothing to do for one
// channel, else the mean that fits the sample width.
inline void mix_frame(std::uint8_t* frame, std::uint16_t bytes_per_sample, std::uint16_t channels)
{
    if (channels == 1)
        return;
    if (bytes_per_sample >= 2)
        average_wide(frame, bytes_per_sample, channels);
    else
        average_8bit(frame, channels);
}

}  // namespace zinto
