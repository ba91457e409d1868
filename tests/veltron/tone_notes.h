// Notes whose sound is a sine tone of a known pitch, for the outside
// players and readers to judge the .wav and .mod outputs by, and the values
// of a .not report read back.
//
// The report says that a sample played at a tracker's key C2 with finetune
// +1 sounds its pitch (pitch 33 being C2, MIDI note 60, 261.63 Hz). A
// tracker plays C2 at the Amiga's PAL clock over period 428, finetune +1
// an eighth of a semitone higher; so a note of pitch p holds a tone of
// 261.63 * 2^((p - 33) / 12) Hz at that rate.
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

inline double key_c2_rate_hz(bool finetune_plus_one)
{
    return kPalClockHz / kKeyC2Period * (finetune_plus_one ? std::exp2(1.0 / 96) : 1.0);
}

// A pitch of 255 (no pitch set) gets no finetune and the tone of C2.
inline double tone_hz(std::uint8_t pitch)
{
    return pitch == 255 ? kMiddleCHz : kMiddleCHz * std::exp2((pitch - 33) / 12.0);
}

inline double cycles_per_sample(std::uint8_t pitch) { return tone_hz(pitch) / key_c2_rate_hz(pitch != 255); }

inline double midi_note_of(double hz) { return 69 + 12 * std::log2(hz / 440.0); }

inline double cents_between(double a_hz, double b_hz) { return 1200 * std::log2(a_hz / b_hz); }

// The note's sound bytes: the tone at three quarters of full scale.
inline std::string tone(std::uint8_t pitch, std::size_t length)
{
    std::string data(length, '\0');
    const double step = 2 * std::numbers::pi * cycles_per_sample(pitch);
    for (std::size_t i = 0; i < length; ++i)
        data[i] = static_cast<char>(128 + std::lround(96 * std::sin(step * static_cast<double>(i))));
    return data;
}

struct ToneCase {
    const char* what;
    bool linked = false;
    std::uint16_t rate_hz = 11000;  // compact layout
    std::uint8_t pitch = 33;
    std::size_t length = 0;
    std::int32_t sustain_start = 0;  // 0 to 0: not looped
    std::int32_t sustain_end = 0;
};

// Looped, one-shot, no pitch (in the layout without a rate), and the
// longest note, looped to its end, which a module sample cannot hold whole.
inline const ToneCase kToneCases[] = {
    {"looped", false, 11000, 25, 12000, 4000, 11999},
    {"one-shot", false, 22000, 45, 8000, 0, 0},
    {"highest pitch, one-shot", false, 5500, 63, 7000, 0, 0},
    {"no pitch", true, 11000, 255, 6000, 0, 0},
    {"longest", false, 5500, 1, 131070, 1000, 131069},
};

inline std::string snd_of(const ToneCase& c)
{
    snd_builder::File file;
    file.sample_rate = c.rate_hz;
    file.notes.push_back(snd_builder::note(tone(c.pitch, c.length)).with_pitch(c.pitch).with_sustain(
        c.sustain_start, c.sustain_end));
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
