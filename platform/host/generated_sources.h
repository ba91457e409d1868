// Inputs made up on the spot: nothing connected (80h) and a sine tone.
#pragma once

#include "platform/host/sample_stream.h"

namespace host {

class SilenceSource final : public SampleSource {
public:
    void read(std::uint8_t* out, std::size_t count, double rate_hz) override;
};

// A sine around 80h with the given peak deviation (0..127). Its phase runs on
// across reads and rate changes, as a real signal at the input would.
class ToneSource final : public SampleSource {
public:
    ToneSource(double frequency_hz, double peak);
    void read(std::uint8_t* out, std::size_t count, double rate_hz) override;

private:
    double m_frequency_hz;
    double m_peak;
    double m_phase_cycles = 0;  // 0 <= phase < 1
};

}  // namespace host
