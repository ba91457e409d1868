// The per-frame passes of the conversion, each reading one input frame and
// writing what it makes of it to the output, with integer operations only.
// They are inline and small, so that the block loop, which runs them for
// every frame with the format known at compile time, can unroll them and
// let the compiler work on several frames at once.
#pragma once

#include <cassert>
#include <cstdint>

namespace zinto {

inline constexpr std::uint8_t kSignFlip = 0x80;

// Keeps the most significant byte of each channel's sample, flipped from
// signed to unsigned; the low bytes are dropped, with no rounding. Only
// for samples of two bytes or more: bytes already are unsigned samples.
inline void narrow_to_8bit(std::uint8_t* out, const std::uint8_t* frame, unsigned bytes_per_sample, unsigned channels)
{
    assert(bytes_per_sample >= 2);
    for (unsigned ch = 0; ch < channels; ++ch)
        out[ch] = static_cast<std::uint8_t>(frame[ch * bytes_per_sample + bytes_per_sample - 1] ^ kSignFlip);
}

// The floored mean of the frame's samples as 8-bit unsigned ones: bytes as
// they are, wider samples narrowed first.
inline std::uint8_t average_8bit(const std::uint8_t* frame, unsigned bytes_per_sample, unsigned channels)
{
    const std::uint8_t flip = bytes_per_sample == 1 ? 0 : kSignFlip;
    const std::uint8_t* top = frame + bytes_per_sample - 1;
    unsigned sum = 0;
    for (unsigned ch = 0; ch < channels; ++ch)
        sum += static_cast<std::uint8_t>(top[ch * bytes_per_sample] ^ flip);
    return static_cast<std::uint8_t>(sum / channels);
}

// A sample of bytes bytes, little-endian, with its sign bit flipped: the
// signed value plus 2^(8 * bytes - 1), as an unsigned number.
template <typename Unsigned>
Unsigned offset_sample(const std::uint8_t* sample, unsigned bytes)
{
    Unsigned value = 0;
    for (unsigned i = 0; i < bytes; ++i)
        value |= static_cast<Unsigned>(Unsigned{sample[i]} << (8 * i));
    return value ^ static_cast<Unsigned>(Unsigned{1} << (8 * bytes - 1));
}

// The exact mean of channels signed samples of bytes_per_sample bytes (2 to
// 8), rounded towards minus infinity, stored as one sample of that width.
// The offset samples are unsigned, so their sum divided by the channel
// count is their floored mean; flipping its sign bit back takes the offset
// away again. Sum must hold channels samples of that width: 32 bits do for
// up to 3 bytes, 64 for the rest, where two 8-byte samples are halved one
// by one rather than summed.
template <typename Sum>
void average_wide(std::uint8_t* out, const std::uint8_t* frame, unsigned bytes_per_sample, unsigned channels)
{
    const unsigned b = bytes_per_sample;
    assert(b >= 2 && b <= 8 && channels >= 2 && b * channels <= 16);
    assert(8 * sizeof(Sum) >= 8 * b + 4 || b == sizeof(Sum));
    Sum mean = 0;
    if (b == sizeof(Sum)) {
        assert(channels == 2);
        const Sum first = offset_sample<Sum>(frame, b);
        const Sum second = offset_sample<Sum>(frame + b, b);
        mean = (first >> 1) + (second >> 1) + (first & second & 1);
    } else {
        Sum sum = 0;
        for (unsigned ch = 0; ch < channels; ++ch)
            sum += offset_sample<Sum>(frame + ch * b, b);
        mean = sum / channels;
    }
    mean ^= static_cast<Sum>(Sum{1} << (8 * b - 1));
    for (unsigned i = 0; i < b; ++i)
        out[i] = static_cast<std::uint8_t>(mean >> (8 * i));
}

// The multiplier m = ceil(2^32 / divisor), with which (x * m) >> 32 is x
// divided by divisor and rounded down for every x whose product with
// divisor stays below 2^32. Write x as q * divisor + r: then x * m / 2^32
// is q + (r + x * e / 2^32) / divisor, where e = m * divisor - 2^32 lies
// below divisor, so x * e stays below 2^32 and the fraction below 1.
constexpr std::uint32_t floor_reciprocal(unsigned divisor)
{
    assert(divisor >= 2);
    return static_cast<std::uint32_t>(((std::uint64_t{1} << 32) + divisor - 1) / divisor);
}

}  // namespace zinto
