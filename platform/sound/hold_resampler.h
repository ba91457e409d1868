// Turns the DAC's output, a level that changes at each conversion and is
// held until the next, into frames of a device that runs at its own fixed
// rate. Each frame is the time-weighted mean of the levels it covers: the
// exact area of the steps, so that a DAC faster than the device is averaged
// over each frame rather than sampled, and a slow one is heard as the
// staircase it is, with the images of a held converter.
//
// Times are the machine's picoseconds, and every quantity is an integer:
// frame j of the stream lasts from origin + j * 10^12 / rate ps to the
// next such time, each kept as whole picoseconds and a remainder in units
// of 1 / rate ps, and areas are summed in those units. So the stream never
// drifts from machine time: by time t exactly
// floor((t - origin) * rate / 10^12) frames are complete.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/timing/machine_time.h"

namespace sound {

class HoldResampler {
public:
    // The stream starts at origin, where the output holds `level`.
    HoldResampler(unsigned frame_rate_hz, timing::Picoseconds origin, std::uint8_t level);

    // Sample i becomes the output's level at times.time_of(first + i), none
    // before the time already reached. Complete frames are appended to
    // frames, as the mean level's offset from 80h over 128 (full scale 1).
    void play(const std::uint8_t* samples, std::size_t count, const timing::Cadence& times, std::uint64_t first,
              std::vector<double>& frames);
    // The level holds until t.
    void hold_to(timing::Picoseconds t, std::vector<double>& frames);

    // The time up to which the output's levels are counted.
    timing::Picoseconds reached() const { return m_reached; }
    std::uint64_t frames_done() const { return m_frames_done; }

private:
    // The present level lasts from m_reached to t, which lies before the
    // end of the present frame.
    void extend_within_frame(timing::Picoseconds t)
    {
        assert(t >= m_reached);
        m_area_ps += std::uint64_t{m_level} * static_cast<std::uint64_t>(t - m_reached);
        m_reached = t;
    }
    // The present level lasts to the end of the present frame, which goes
    // out; the next frame begins.
    void complete_frame(std::vector<double>& frames);

    std::uint64_t m_rate_hz;
    // One frame lasts m_frame_ps + m_frame_remainder / rate picoseconds.
    std::uint64_t m_frame_ps;
    std::uint64_t m_frame_remainder;
    // The present frame ends m_end_short / rate ps before m_end_ps, the
    // first whole picosecond at or after its end.
    timing::Picoseconds m_end_ps;
    std::uint64_t m_end_short = 0;
    timing::Picoseconds m_reached;
    std::uint8_t m_level;
    // The present frame's area so far: level x picoseconds, and level x
    // units of 1 / rate ps for the pieces that frame ends cut.
    std::uint64_t m_area_ps = 0;
    std::uint64_t m_area_fine = 0;
    std::uint64_t m_frames_done = 0;
};

}  // namespace sound
