// Notes whose sound is a sine tone of a known pitch, for the outside
// players and readers to judge the .wav and .mod outputs by, and the values
// of a .not report read back.
//
// The report says that a sample played at a tracker's key C2 with finetune
// +1 sounds its pitch (pitch 33 being C2, MIDI note 60, 261.63 Hz). A
// tracker plays C2 at the Amiga's PAL clock over period 428, finetune +1
// an eighth of a semitone higher; so under the report tuning a note of
// pitch p holds a tone of 261.63 * 2^((p - 33) / 12) Hz at that rate. Under
// the rate tuning it holds that tone at the file's own rate, where the file
// gives one. A note without a pitch holds C2, at the rate of key C2 without
// finetune or at the file's rate.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>

#include "tests/veltron/snd_builder.h"

namespace tone_notes {

constexpr double kPalClockHz = 3546895.0;
constexpr int kKeyC2Period = 428;
constexpr double kMiddleCHz = 261.6255653;

enum class Tuning { report, rate };
inline const Tuning kTunings[] = {Tuning::report, Tuning::rate};

inline std::string option_of(Tuning tuning)
{
    return tuning == Tuning::report ? "--tuning=report" : "--tuning=rate";
}

inline double key_c2_rate_hz(bool finetune_plus_one)
{
    return kPalClockHz / kKeyC2Period * (finetune_plus_one ? std::exp2(1.0 / 96) : 1.0);
}

// A pitch of 255 (no pitch set) gets the tone of C2.
inline double tone_hz(std::uint8_t pitch)
{
    return pitch == 255 ? kMiddleCHz : kMiddleCHz * std::exp2((pitch - 33) / 12.0);
}

inline double midi_note_of(double hz) { return 69 + 12 * std::log2(hz / 440.0); }

inline double cents_between(double a_hz, double b_hz) { return 1200 * std::log2(a_hz / b_hz); }

// The note's sound bytes: the tone at three quarters of full scale, in tune
// when played at sounding_rate_hz.
inline std::string tone(std::uint8_t pitch, std::size_t length, double sounding_rate_hz)
{
    std::string data(length, '\0');
    const double step = 2 * std::numbers::pi * tone_hz(pitch) / sounding_rate_hz;
    for (std::size_t i = 0; i < length; ++i)
        data[i] = static_cast<char>(128 + std::lround(96 * std::sin(step * static_cast<double>(i))));
    return data;
}

// The same, in tune under the report tuning.
inline std::string tone(std::uint8_t pitch, std::size_t length) { return tone(pitch, length, key_c2_rate_hz(pitch != 255)); }

struct ToneCase {
    const char* what;
    bool linked = false;
    std::uint16_t rate_hz = 11000;  // compact layout
    std::uint8_t pitch = 33;
    std::size_t length = 0;
    std::int32_t sustain_start = 0;  // 0 to 0: not looped
    std::int32_t sustain_end = 0;
    bool loops_in_module = false;  // what is left of its repeat in a module sample
};

// Both layouts at every rate they come in (the linked layout's notes are
// written at 8347 Hz): looped, one-shot, no pitch, and the longest note,
// which a module sample cannot hold whole, looped to its end over many
// words and over the two words that the cut loses.
inline const ToneCase kToneCases[] = {
    {"looped at 11000 Hz", false, 11000, 25, 12000, 4000, 11999, true},
    {"C2 looped at 5500 Hz", false, 5500, 33, 9000, 3000, 8999, true},
    {"one-shot at 22000 Hz", false, 22000, 45, 8000, 0, 0, false},
    {"highest pitch, one-shot at 5500 Hz", false, 5500, 63, 7000, 0, 0, false},
    {"no pitch at 22000 Hz", false, 22000, 255, 7000, 0, 0, false},
    {"C2, linked", true, 0, 33, 7000, 0, 0, false},
    {"no pitch, linked", true, 0, 255, 6000, 0, 0, false},
    {"longest, its repeat cut in part", false, 5500, 1, 131070, 1000, 131069, true},
    {"longest, its repeat lost in the cut", false, 11000, 40, 131070, 131066, 131069, false},
};

// The rate at which the case's note sounds its tone.
inline double sounding_rate_hz(const ToneCase& c, Tuning tuning)
{
    if (tuning == Tuning::rate && !c.linked)
        return c.rate_hz;
    return key_c2_rate_hz(c.pitch != 255);
}

inline std::string snd_of(const ToneCase& c, Tuning tuning)
{
    snd_builder::File file;
    file.sample_rate = c.rate_hz;
    file.notes.push_back(snd_builder::note(tone(c.pitch, c.length, sounding_rate_hz(c, tuning)))
                             .with_pitch(c.pitch)
                             .with_sustain(c.sustain_start, c.sustain_end));
    return c.linked ? snd_builder::linked(file) : snd_builder::compact(file);
}

// The repeat that a .not report gives, in words; not looped: 0 and 0.
struct ReportedRepeat {
    bool looped = false;
    int start_words = 0;
    int length_words = 0;
};

inline ReportedRepeat repeat_in_report(const std::string& report)
{
    ReportedRepeat repeat;
    int bytes = 0;
    const std::size_t start = report.find("Repeat start:  ");
    const std::size_t length = report.find("Repeat length:  ");
    repeat.looped = start != std::string::npos && length != std::string::npos &&
                    std::sscanf(report.c_str() + start, "Repeat start:  %d (%d words)", &bytes, &repeat.start_words) == 2 &&
                    std::sscanf(report.c_str() + length, "Repeat length:  %d (%d words)", &bytes, &repeat.length_words) == 2;
    return repeat;
}

}  // namespace tone_notes
