// The per-frame passes of the conversion. Each works on one frame at the
// start of a buffer of at least 16 bytes and rewrites it in place from its
// first byte on, with integer operations only: byte-wise additions with
// carry and divisions of a 16-bit number by the channel count, so that any
// sample width up to 8 bytes is averaged exactly on a 16-bit processor.
#pragma once

#include <cstdint>

namespace zinto {

// Keeps the most significant byte of each channel's sample, flipped from
// signed to unsigned; the low bytes are dropped, with no rounding. A frame
// of 1-byte samples is left as it is.
void narrow_to_8bit(std::uint8_t* frame, std::uint16_t bytes_per_sample, std::uint16_t channels);

// The floored mean of channels unsigned bytes, into byte 0.
void average_8bit(std::uint8_t* frame, std::uint16_t channels);

// The exact mean of channels signed samples of bytes_per_sample bytes (2 to
// 8), rounded towards minus infinity, into the first sample.
void average_wide(std::uint8_t* frame, std::uint16_t bytes_per_sample, std::uint16_t channels);

// Leaves one sample at the start of the frame: nothing to do for one
// channel, else the mean that fits the sample width.
void mix_frame(std::uint8_t* frame, std::uint16_t bytes_per_sample, std::uint16_t channels);

}  // namespace zinto
