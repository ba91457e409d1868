// The .not report beside each .sam file: the pitch the sample has when a
// .mod editor plays it at C2, how to tune it (a note name in octave 2 and a
// transposition in octaves, or a transposition in semitones) and where its
// repeat lies. Pitch 33 is C2; every step is one semitone.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/text_file.h"
#include "veltron/loop_region.h"

namespace veltron {

struct QuotientRemainder {
    int quotient = 0;
    int remainder = 0;  // 0 <= remainder < |b|
};

// Division that rounds toward minus infinity for b > 0: a = q * b + r.
QuotientRemainder floor_div_mod(int a, int b);

// The note name of a distance in semitones from C2: 0 is C2, -8 is E1,
// -32 is E-1.
std::string pitch_name(int semitones);

// Writes every line of the report; a line that cannot be written stops the
// program with kWriteErrorMessage.
void write_report(rtl::TextFile& file, const std::string& sam_name, std::uint8_t pitch, const LoopRegion& loop);

}  // namespace veltron
