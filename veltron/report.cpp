/*
 * Turns a note's pitch and loop into the lines of the report. write_report picks the branches and
 * sends each line through report_line, so a failed write ends the program at that line. The tuning
 * figures come from the distance in semitones to C2, split by floor_div_mod; pitch_name uses the
 * same division, so that notes far below C2 still get a valid index into note_names.
 */
#include "veltron/report.h"

#include <array>

#include "platform/rtl/text_file.h"
#include "veltron/error_stop.h"
#include "veltron/snd_reader.h"

namespace veltron {

namespace {

constexpr int kPitchOfC2 = 33;
constexpr int kSemitonesPerOctave = 12;
// pitch_name counts octaves from C0, two below the reference C2.
constexpr int kSemitonesFromC0ToC2 = 24;

constexpr std::array<const char*, kSemitonesPerOctave> note_names = {"C",  "C#", "D",  "D#", "E",  "F",
                                                                     "F#", "G",  "G#", "A",  "A#", "B"};

void report_line(rtl::TextFile& file, const std::string& text)
{
    if (!file.write_line(text).ok())
        error_stop(kWriteErrorMessage, "");
}

// A positive amount means that the sample sounds above C2 and has to go down; the sign picks the
// word and is not printed.
std::string transposition(int amount, const char* unit)
{
    if (amount < 0)
        return "Transpose up " + std::to_string(-amount) + " " + unit + "(s).";
    if (amount == 0)
        return "No transposition.";
    return "Transpose down " + std::to_string(amount) + " " + unit + "(s).";
}

// Pitch 25 is -8 semitones, split into octave -1 and remainder 4: the lines give E1, then tuning
// E2 with 1 octave up, or 8 semitones up for other editors.
void write_tuning(rtl::TextFile& file, std::uint8_t pitch)
{
    const int semitones = pitch - kPitchOfC2;
    const QuotientRemainder octaves = floor_div_mod(semitones, kSemitonesPerOctave);
    report_line(file, "Actual pitch at C2:  " + pitch_name(semitones) + " finetune +1");
    report_line(file, "");
    report_line(file, "Tuning for ModEdit v.3.1:");
    report_line(file, "Set tuning to:  " + pitch_name(octaves.remainder));
    report_line(file, transposition(octaves.quotient, "octave"));
    report_line(file, "");
    report_line(file, "Tuning for other editors:");
    report_line(file, transposition(semitones, "semitone"));
}

std::string bytes_and_words(std::int32_t words)
{
    // Doubled in 64 bits, since twice a large 32-bit count would overflow.
    return std::to_string(2 * std::int64_t{words}) + " (" + std::to_string(words) + " words)";
}

}  // namespace

QuotientRemainder floor_div_mod(int a, int b)
{
    // C++ division rounds toward zero: -8 by 12 gives 0 and -8, which the correction below turns
    // into -1 and 4.
    QuotientRemainder result{a / b, a % b};
    if (result.remainder < 0) {
        if (b < 0) {
            result.remainder -= b;
            result.quotient += 1;
        } else {
            result.remainder += b;
            result.quotient -= 1;
        }
    }
    return result;
}

std::string pitch_name(int semitones)
{
    const QuotientRemainder octave = floor_div_mod(semitones + kSemitonesFromC0ToC2, kSemitonesPerOctave);
    return note_names[static_cast<std::size_t>(octave.remainder)] + std::to_string(octave.quotient);
}

void write_report(rtl::TextFile& file, const std::string& sam_name, std::uint8_t pitch, const LoopRegion& loop)
{
    report_line(file, "Data for sample file " + sam_name);
    if (pitch == kNoPitch)
        report_line(file, "No pitch set");
    else
        write_tuning(file, pitch);
    report_line(file, "");
    if (loop.looped) {
        report_line(file, "Sample is looped.");
        report_line(file, "Repeat start:  " + bytes_and_words(loop.repeat_start));
        report_line(file, "Repeat length:  " + bytes_and_words(loop.repeat_length));
    } else {
        report_line(file, "Sample is not looped.");
    }
}

}  // namespace veltron
