// The numbers behind the tunings: where a sampler's root is stored as a
// whole note, and the tracker key and finetune that play a note at a rate.
#include "veltron/note_tuning.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kFractionSteps = 4294967296.0;  // 2^32

struct RootCase {
    double cents_above_c2;  // of the root of a C2 note
    int unity_note;
    double fraction;  // of a semitone
};

TEST(MidiPitch, ARootWithinACentOfAWholeNoteIsThatNote)
{
    const RootCase cases[] = {
        {0, 60, 0}, {0.9, 60, 0}, {-0.9, 60, 0}, {1.1, 60, 0.011}, {-1.1, 59, 0.989}, {50, 60, 0.5}, {-99.5, 59, 0}, {-98.5, 59, 0.015},
    };
    const std::uint32_t wav_rate_hz = 8347;
    for (const RootCase& c : cases) {
        SCOPED_TRACE(c.cents_above_c2);
        // The root lies that far above C2 when the .wav's rate is as much
        // above the rate at which the note sounds its pitch.
        const double sounding_rate_hz = wav_rate_hz / std::exp2(c.cents_above_c2 / 1200);
        const veltron::MidiPitch pitch = veltron::midi_pitch(33, wav_rate_hz, sounding_rate_hz);
        EXPECT_EQ(pitch.unity_note, c.unity_note);
        EXPECT_NEAR(pitch.pitch_fraction / kFractionSteps, c.fraction, 1e-6);
    }
}

struct KeyCase {
    double rate_hz;
    int key;  // 0 = C1
    int finetune;
};

// The nearest eighth of a semitone, with the finetune kept within -4 to 3
// (F3 -1, not E3 +7): the report tuning's C2 +1 (0 without a pitch), and
// the rates of the compact layout.
TEST(TrackerKey, PlaysTheRateAtTheNearestEighthOfASemitone)
{
    const double report_rate = veltron::sounding_rate_hz(veltron::Tuning::report, 33, 11000);
    const double no_pitch_rate = veltron::sounding_rate_hz(veltron::Tuning::report, 255, 11000);
    const KeyCase cases[] = {
        {report_rate, 12, 1}, {no_pitch_rate, 12, 0}, {5500, 5, -1}, {11000, 17, -1}, {22000, 29, -1},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.rate_hz);
        const veltron::TrackerKey key = veltron::tracker_key(c.rate_hz);
        EXPECT_EQ(key.key, c.key);
        EXPECT_EQ(key.finetune, c.finetune);
    }
    EXPECT_NEAR(report_rate, 8347.2, 0.05);
}

}  // namespace
