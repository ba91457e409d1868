#include "platform/sound/hold_resampler.h"

namespace sound {

namespace {

constexpr std::uint64_t kPicosecondsPerSecond = static_cast<std::uint64_t>(timing::kPicosecondsPerSecond);
// A frame's area, in level x 1 / rate ps, when it holds the midpoint 80h
// throughout (a frame lasts 10^12 such units), and what turns an area's
// offset from it into a frame of full scale 1.
constexpr std::int64_t kMidpointArea = 128 * timing::kPicosecondsPerSecond;
constexpr double kFullScalePerArea = 1.0 / static_cast<double>(kMidpointArea);

// The frame whose area is that.
double frame_of(std::uint64_t area)
{
    return static_cast<double>(static_cast<std::int64_t>(area) - kMidpointArea) * kFullScalePerArea;
}

}  // namespace

HoldResampler::HoldResampler(unsigned frame_rate_hz, timing::Picoseconds origin, std::uint8_t level)
    : m_rate_hz(frame_rate_hz),
      m_frame_ps(kPicosecondsPerSecond / frame_rate_hz),
      m_frame_remainder(kPicosecondsPerSecond % frame_rate_hz),
      m_end_ps(origin + static_cast<timing::Picoseconds>(m_frame_ps)),
      m_reached(origin),
      m_level(level)
{
    assert(frame_rate_hz > 0 && frame_rate_hz <= 1'000'000);
    if (m_frame_remainder > 0) {
        m_end_ps += 1;
        m_end_short = m_rate_hz - m_frame_remainder;
    }
}

void HoldResampler::complete_frame(std::vector<double>& frames)
{
    const std::uint64_t to_end = static_cast<std::uint64_t>(m_end_ps - m_reached) * m_rate_hz - m_end_short;
    const std::uint64_t area = m_area_ps * m_rate_hz + m_area_fine + std::uint64_t{m_level} * to_end;
    frames.push_back(frame_of(area));
    ++m_frames_done;

    // The next frame begins with the piece between this one's end and the
    // whole picosecond after it.
    m_area_ps = 0;
    m_area_fine = std::uint64_t{m_level} * m_end_short;
    m_reached = m_end_ps;

    // Its end lies one frame further: end * rate grows by
    // frame_ps * rate + frame_remainder.
    m_end_ps += static_cast<timing::Picoseconds>(m_frame_ps);
    if (m_frame_remainder >= m_end_short) {
        const std::uint64_t over = m_frame_remainder - m_end_short;
        m_end_ps += over > 0 ? 1 : 0;
        m_end_short = over > 0 ? m_rate_hz - over : 0;
    } else {
        m_end_short -= m_frame_remainder;
    }
}

void HoldResampler::hold_to(timing::Picoseconds t, std::vector<double>& frames)
{
    while (t >= m_end_ps) {
        complete_frame(frames);
        // The present frame now holds one level from its start, and so does
        // every frame up to t. A second of them is `rate` whole frames of that
        // level, after which frame ends fall on the same fractions of a
        // picosecond as before: the time moves on and nothing else changes.
        const auto level_frames = static_cast<std::size_t>(m_rate_hz);
        while (t - m_reached >= timing::kPicosecondsPerSecond) {
            frames.insert(frames.end(), level_frames, frame_of(std::uint64_t{m_level} * kPicosecondsPerSecond));
            m_frames_done += level_frames;
            m_reached += timing::kPicosecondsPerSecond;
            m_end_ps += timing::kPicosecondsPerSecond;
        }
    }
    extend_within_frame(t);
}

void HoldResampler::play(const std::uint8_t* samples, std::size_t count, const timing::Cadence& times,
                         std::uint64_t first, std::vector<double>& frames)
{
    timing::Cadence::Walk walk(times, first);
    std::size_t i = 0;
    while (i < count) {
        // The samples converted within the present frame, with the state in
        // locals: at a fast DAC rate this loop is nearly all of the cost.
        timing::Picoseconds reached = m_reached;
        std::uint64_t area_ps = m_area_ps;
        std::uint8_t level = m_level;
        for (; i < count; ++i, walk.next()) {
            const timing::Picoseconds t = walk.time();
            if (t >= m_end_ps)
                break;
            area_ps += std::uint64_t{level} * static_cast<std::uint64_t>(t - reached);
            reached = t;
            level = samples[i];
        }
        m_reached = reached;
        m_area_ps = area_ps;
        m_level = level;
        if (i == count)
            return;
        // A sample after the frame's end: the frames up to it go out.
        hold_to(walk.time(), frames);
        m_level = samples[i];
        ++i;
        walk.next();
    }
}

}  // namespace sound
