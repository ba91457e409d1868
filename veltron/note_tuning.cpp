#include "veltron/note_tuning.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

#include "veltron/report.h"
#include "veltron/snd_reader.h"

namespace veltron {

namespace {

constexpr double kPalClockHz = 3546895.0;
constexpr int kFinetuneStepsPerSemitone = 8;
constexpr int kSemitonesPerOctave = 12;
constexpr int kFinetuneStepsPerOctave = kFinetuneStepsPerSemitone * kSemitonesPerOctave;
constexpr int kLowestFinetune = -8;
constexpr int kHighestFinetune = 7;
constexpr int kReportFinetune = 1;
constexpr int kPitchOfC2 = 33;
constexpr int kMidiNoteOfC2 = 60;
constexpr double kFractionSteps = 4294967296.0;  // 2^32
// A root this close to a whole note, in semitones, is that note.
constexpr double kWholeNoteReach = 0.01;

// The periods of keys C1 to B3 at finetune 0, as trackers write them.
constexpr std::array<std::uint16_t, kKeyCount> kKeyPeriods = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,  //
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,  //
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
};

double key_c1_rate_hz() { return kPalClockHz / kKeyPeriods[0]; }

int steps_above_c1(const TrackerKey& key) { return key.key * kFinetuneStepsPerSemitone + key.finetune; }

// The root as a whole note and the rest above it; a root within reach of
// a whole note is that note, with no rest.
MidiPitch split_root(double note)
{
    const double nearest = std::round(note);
    const bool whole_note = std::abs(note - nearest) <= kWholeNoteReach;
    const double whole = whole_note ? nearest : std::floor(note);
    const double fraction = whole_note ? 0 : std::round((note - whole) * kFractionSteps);
    // Pitches 1 to 63 at 5500 to 22000 Hz lie between notes 20 and 107,
    // and a rest lies between 0.01 and 0.99 of a semitone.
    assert(whole >= 0 && whole <= 127 && fraction < kFractionSteps);
    MidiPitch result;
    result.unity_note = static_cast<std::uint8_t>(whole);
    result.pitch_fraction = static_cast<std::uint32_t>(fraction);
    return result;
}

}  // namespace

double sounding_rate_hz(Tuning tuning, std::uint8_t pitch, std::uint32_t file_rate_hz)
{
    if (tuning == Tuning::rate && file_rate_hz != 0)
        return file_rate_hz;
    const int finetune = pitch == kNoPitch ? 0 : kReportFinetune;
    return tracker_rate_hz({kKeyC2, finetune});
}

TrackerKey tracker_key(double rate_hz)
{
    const auto steps = static_cast<int>(std::lround(kFinetuneStepsPerOctave * std::log2(rate_hz / key_c1_rate_hz())));
    // The key is rounded so that the finetune lies in -4 to 3 where the
    // three octaves reach.
    const int nearest_key = floor_div_mod(steps + kFinetuneStepsPerSemitone / 2, kFinetuneStepsPerSemitone).quotient;
    TrackerKey key;
    key.key = std::clamp(nearest_key, 0, kKeyCount - 1);
    key.finetune = std::clamp(steps - key.key * kFinetuneStepsPerSemitone, kLowestFinetune, kHighestFinetune);
    return key;
}

double tracker_rate_hz(const TrackerKey& key)
{
    return key_c1_rate_hz() * std::exp2(static_cast<double>(steps_above_c1(key)) / kFinetuneStepsPerOctave);
}

std::uint16_t key_period(int key)
{
    assert(key >= 0 && key < kKeyCount);
    return kKeyPeriods[static_cast<std::size_t>(key)];
}

MidiPitch midi_pitch(std::uint8_t pitch, std::uint32_t wav_rate_hz, double sounding_rate_hz)
{
    if (pitch == kNoPitch)
        return {};
    return split_root(kMidiNoteOfC2 + (pitch - kPitchOfC2) +
                      kSemitonesPerOctave * std::log2(static_cast<double>(wav_rate_hz) / sounding_rate_hz));
}

std::uint32_t wav_rate_hz(std::uint32_t file_rate_hz)
{
    if (file_rate_hz != 0)
        return file_rate_hz;
    return static_cast<std::uint32_t>(std::lround(tracker_rate_hz({kKeyC2, kReportFinetune})));
}

}  // namespace veltron
