// Inputs made up on the spot: nothing connected (80h) and a sine tone.
#pragma once

#include <array>

#include "platform/sound/sample_stream.h"

namespace sound {

class SilenceSource final : public SampleSource {
public:
    void read(std::uint8_t* out, std::size_t count, double rate_hz) override;
};

// A sine around 80h with the given peak deviation (0..127). Its phase runs on
// across reads and rate changes, as a real signal at the input would.
//
// Sample i of a read is the sine at the phase start + step * i, rounded to
// the nearest byte. It is worked out in runs of kRunLength samples: the
// sine and cosine at the run's first phase turn a table of the sine and
// cosine of each offset into the run's values, and only a value that comes
// so near a rounding boundary that the difference could tip it is worked
// out directly; so every byte is the one the direct formula gives.
class ToneSource final : public SampleSource {
public:
    ToneSource(double frequency_hz, double peak);
    void read(std::uint8_t* out, std::size_t count, double rate_hz) override;

    static constexpr std::size_t kRunLength = 256;

private:
    void make_offset_table(double step);
    // The sample at phase start + step * i, straight from the sine.
    std::uint8_t direct_sample(double start, double step, std::size_t i) const;

    double m_frequency_hz;
    double m_peak;
    double m_phase_cycles = 0;  // 0 <= phase < 1
    // The cycles per sample the table is made for (none yet: 0 never is).
    double m_table_step = 0;
    std::array<double, kRunLength> m_offset_cos{};
    std::array<double, kRunLength> m_offset_sin{};
};

}  // namespace sound
