// The band of the machine's small built-in speaker, for those who want to
// hear the DAC as the machine itself sounded: a third-order Butterworth
// high-pass at 120 Hz (the cone moves no air below it) and a second-order
// Butterworth low-pass at 4800 Hz, run on the device's frames after the
// hold. Each is made of biquad sections by the bilinear transform, with the
// corners prewarped so that they lie exactly where they should.
#pragma once

#include <array>
#include <cstddef>

namespace sound {

class SpeakerFilter {
public:
    static constexpr double kHighPassHz = 120;
    static constexpr double kLowPassHz = 4800;

    explicit SpeakerFilter(unsigned rate_hz);

    // In place, frame by frame; the state carries over between calls.
    void run(double* frames, std::size_t count);

private:
    // One section in transposed direct form II.
    struct Section {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        double z1 = 0, z2 = 0;

        double step(double x)
        {
            const double y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };

    // High-pass: a first-order section and one of Q 1; low-pass: one of Q
    // 1/sqrt(2). A rate that leaves 4800 Hz at or above half of it has
    // nothing there to cut: its low-pass section passes all.
    std::array<Section, 3> m_sections;
};

}  // namespace sound
