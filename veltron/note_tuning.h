// What the .not report's tuning means in numbers, for the outputs that
// carry it (the .wav's sampler chunk and the .mod's instruments).
//
// A tracker plays key C2 (Amiga period 428) at 3546895 / 428 Hz, and each
// step of finetune raises that by an eighth of a semitone. The report's
// "Actual pitch at C2:  NOTE finetune +1" says that the sample, played at
// key C2 with finetune +1, sounds NOTE; the report's C2 is the key that
// trackers take as middle C, MIDI note 60. A note with no pitch set gets no
// finetune and no claim about its pitch.
#pragma once

#include <cstdint>

namespace veltron {

inline constexpr std::uint16_t kKeyC2Period = 428;
// The finetune of every report that names a pitch.
inline constexpr int kReportFinetune = 1;

// The finetune that the report gives the note: +1, or 0 with no pitch set.
int module_finetune(std::uint8_t pitch);

// The rate in Hz at which a tracker plays a sample at key C2.
double key_c2_rate_hz(int finetune);

// The pitch at which a sampler plays a sample at its own rate: the MIDI
// note, and how far above it in 1/2^32 of a semitone.
struct MidiPitch {
    std::uint8_t unity_note = 60;
    std::uint32_t pitch_fraction = 0;
};

// The pitch of the note's samples heard at rate_hz, so that a sampler that
// plays it at the report's note plays it as a tracker does at key C2.
// With no pitch set the answer is middle C, played at the sample's rate.
MidiPitch midi_pitch(std::uint8_t pitch, std::uint32_t rate_hz);

// The sampling rate of a note's .wav: the rate the .snd file gives or, for
// a file that gives none (0), the rate at which a tracker plays the .sam at
// the report's tuning, so that the .wav sounds as the .sam does there.
std::uint32_t wav_rate_hz(std::uint32_t file_rate_hz);

}  // namespace veltron
