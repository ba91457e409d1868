#include "veltron/note_tuning.h"

#include <cassert>
#include <cmath>

#include "veltron/snd_reader.h"

namespace veltron {

namespace {

constexpr double kPalClockHz = 3546895.0;
constexpr int kFinetuneStepsPerSemitone = 8;
constexpr int kSemitonesPerOctave = 12;
constexpr int kPitchOfC2 = 33;
constexpr int kMidiNoteOfC2 = 60;
constexpr double kFractionSteps = 4294967296.0;  // 2^32

}  // namespace

int module_finetune(std::uint8_t pitch) { return pitch == kNoPitch ? 0 : kReportFinetune; }

double key_c2_rate_hz(int finetune)
{
    const double semitones = static_cast<double>(finetune) / kFinetuneStepsPerSemitone;
    return kPalClockHz / kKeyC2Period * std::exp2(semitones / kSemitonesPerOctave);
}

MidiPitch midi_pitch(std::uint8_t pitch, std::uint32_t rate_hz)
{
    MidiPitch result;
    if (pitch == kNoPitch)
        return result;
    const double at_key_c2 = key_c2_rate_hz(kReportFinetune);
    const double note = kMidiNoteOfC2 + (pitch - kPitchOfC2) +
                        kSemitonesPerOctave * std::log2(static_cast<double>(rate_hz) / at_key_c2);
    double whole = std::floor(note);
    double fraction = std::round((note - whole) * kFractionSteps);
    if (fraction >= kFractionSteps) {
        whole += 1;
        fraction = 0;
    }
    // Pitches 1 to 63 at 5500 to 22000 Hz lie between notes 20 and 107.
    assert(whole >= 0 && whole <= 127);
    result.unity_note = static_cast<std::uint8_t>(whole);
    result.pitch_fraction = static_cast<std::uint32_t>(fraction);
    return result;
}

std::uint32_t wav_rate_hz(std::uint32_t file_rate_hz)
{
    if (file_rate_hz != 0)
        return file_rate_hz;
    return static_cast<std::uint32_t>(std::lround(key_c2_rate_hz(kReportFinetune)));
}

}  // namespace veltron
