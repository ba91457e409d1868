// What a note's tuning means in numbers, for the outputs that carry it
// (the .wav's sampler chunk and the .mod's instruments and song).
//
// A tracker plays a key at the Amiga's PAL clock over the key's period
// (key C2: 428), and each step of finetune raises that by an eighth of a
// semitone. The .not report's "Actual pitch at C2:  NOTE finetune +1" says
// that the sample, played at key C2 with finetune +1 (about 8347.2 Hz),
// sounds NOTE; the report's C2 is the key that trackers take as middle C,
// MIDI note 60. That is the report tuning, whatever the file's rate. A
// DeskMate file may as well have been made so that its notes sound their
// pitch at the file's own rate: the rate tuning. The linked layout gives
// no rate, so there the two are one. The .sam and .not files are the same
// under both.
#pragma once

#include <cstdint>

namespace veltron {

enum class Tuning { report, rate };

// The keys of a tracker's three octaves, 0 (C1) to 35 (B3), with a
// finetune of -8 to 7 eighths of a semitone.
inline constexpr int kKeyC2 = 12;
inline constexpr int kKeyCount = 36;
struct TrackerKey {
    int key = kKeyC2;
    int finetune = 0;
};

// The rate in Hz at which the note's data sounds as it should: at its
// pitch, or, with no pitch set, as it was sampled. With no pitch set and no
// rate to go by, that is the rate of key C2 without finetune, at which a
// tracker plays the .sam.
double sounding_rate_hz(Tuning tuning, std::uint8_t pitch, std::uint32_t file_rate_hz);

// The key and finetune that play a sample closest to rate_hz, the
// finetune as small as that allows: the report tuning's pitched notes get
// C2 with finetune +1, as the report says.
TrackerKey tracker_key(double rate_hz);

// The rate in Hz at which a tracker plays a sample at this key.
double tracker_rate_hz(const TrackerKey& key);

// The period that a pattern stores for a key (its value at finetune 0).
std::uint16_t key_period(int key);

// The pitch at which a sampler plays a sample at its own rate: the MIDI
// note, and how far above it in 1/2^32 of a semitone.
struct MidiPitch {
    std::uint8_t unity_note = 60;
    std::uint32_t pitch_fraction = 0;
};

// The pitch of the note's samples heard at wav_rate_hz, when they sound the
// note's pitch at sounding_rate_hz. A pitch within a cent of a whole note is
// that note exactly, so that readers that drop the fraction play it in
// tune. With no pitch set the answer is middle C, played at the sample's
// rate.
MidiPitch midi_pitch(std::uint8_t pitch, std::uint32_t wav_rate_hz, double sounding_rate_hz);

// The sampling rate of a note's .wav: the rate the .snd file gives or, for
// a file that gives none (0), the rate at which a tracker plays the .sam at
// the report's tuning, so that the .wav sounds as the .sam does there.
std::uint32_t wav_rate_hz(std::uint32_t file_rate_hz);

}  // namespace veltron
