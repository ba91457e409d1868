/*
 * Checks the text report written beside a sample, from its arithmetic up to the finished file.
 * Floored division splits a distance in semitones into octaves and a note within the octave, and
 * the pitch name is built on the same split. The report tests write a real file through the DOS
 * and text file layers, read it back and compare it with the expected lines. Pitch 33 is C2, so
 * the reported distances are the pitch minus 33, and 255 means that no pitch is set.
 */
#include "platform/rtl/text_file.h"
#include "veltron/report.h"

#include <gtest/gtest.h>

#include "platform/dos/dos.h"
#include "platform/run/session.h"
#include "tests/support/temp_dir.h"

namespace {

struct DivCase {
    int a;
    int quotient;
    int remainder;
};

TEST(FloorDivMod, KeepsTheRemainderBetweenZeroAndTwelve)
{
    // C++ division rounds toward zero and would give -8 / 12 as 0 remainder -8. Here the quotient
    // is -1 and the remainder 4, which can serve directly as a note number within the octave.
    const DivCase cases[] = {{0, 0, 0}, {11, 0, 11}, {12, 1, 0}, {30, 2, 6},
                             {-1, -1, 11}, {-8, -1, 4}, {-12, -1, 0}, {-13, -2, 11}, {-32, -3, 4}};
    for (const DivCase& c : cases) {
        const veltron::QuotientRemainder r = veltron::floor_div_mod(c.a, 12);
        EXPECT_EQ(r.quotient, c.quotient) << c.a;
        EXPECT_EQ(r.remainder, c.remainder) << c.a;
    }
}

TEST(FloorDivMod, HandlesANegativeDivisor)
{
    // The remainder stays non-negative for a negative divisor too: -7 = 1 * -12 + 5. Flooring the
    // quotient would give 0 and -7 instead.
    const veltron::QuotientRemainder r = veltron::floor_div_mod(-7, -12);
    EXPECT_EQ(r.quotient, 1);
    EXPECT_EQ(r.remainder, 5);
}

TEST(PitchName, NamesTheNoteAndItsOctave)
{
    // The octave is 2 plus the floored quotient and the remainder picks the note. For -32 that is
    // -3 and 4, hence octave -1 and E, so the minus sign in "E-1" belongs to the octave.
    const std::pair<int, const char*> cases[] = {{0, "C2"},  {1, "C#2"},  {-8, "E1"},  {-32, "E-1"},
                                                 {30, "F#4"}, {-1, "B1"}, {12, "C3"}, {-24, "C0"},
                                                 {-25, "B-1"}, {11, "B2"}};
    for (const auto& [semitones, name] : cases)
        EXPECT_EQ(veltron::pitch_name(semitones), name) << semitones;
}

// The last line gets its CR LF as well, and an empty text becomes a blank line, so the result can
// be compared with a whole report.
std::string lines(std::initializer_list<const char*> texts)
{
    std::string joined;
    for (const char* text : texts)
        joined += std::string(text) + "\r\n";
    return joined;
}

class ReportTest : public testing::Test {
protected:
    // Each call writes R.not again in the same folder. A test that calls this in a loop therefore
    // relies on create emptying the file of the call before.
    std::string report(std::uint8_t pitch, const veltron::LoopRegion& loop)
    {
        run::Session session{config::Settings{}};
        const auto handle = dos::create(dir.file("R.not"));
        EXPECT_TRUE(handle.ok());
        rtl::TextFile file(handle.value());
        veltron::write_report(file, "PIANO.sam", pitch, loop);
        // The file is closed before it is read back, and a failure to close counts as a test
        // failure.
        EXPECT_TRUE(file.close().ok());
        return dir.read("R.not");
    }

    test_support::TempDir dir;
};

TEST_F(ReportTest, WorkedExample)
{
    // Pitch 25 lies 8 semitones below C2, which is E1. The first tuning names the same note in
    // octave 2 and makes up the difference in octaves; the other gives the 8 semitones directly.
    // The loop is passed in words and printed in bytes first, so 1502 words show as 3004.
    EXPECT_EQ(report(25, {true, 1502, 2500}), lines({"Data for sample file PIANO.sam",
                                                     "Actual pitch at C2:  E1 finetune +1",
                                                     "",
                                                     "Tuning for ModEdit v.3.1:",
                                                     "Set tuning to:  E2",
                                                     "Transpose up 1 octave(s).",
                                                     "",
                                                     "Tuning for other editors:",
                                                     "Transpose up 8 semitone(s).",
                                                     "",
                                                     "Sample is looped.",
                                                     "Repeat start:  3004 (1502 words)",
                                                     "Repeat length:  5000 (2500 words)"}));
}

TEST_F(ReportTest, NoPitchSetGivesFourLines)
{
    // Without a pitch both tuning sections drop out, and a region that is not looped has its start
    // and length ignored.
    EXPECT_EQ(report(255, {false, 3, 1}),
              lines({"Data for sample file PIANO.sam", "No pitch set", "", "Sample is not looped."}));
}

TEST_F(ReportTest, RepeatOfOneWordStaysPlural)
{
    const std::string text = report(255, {true, 1, 2});
    EXPECT_NE(text.find("Repeat start:  2 (1 words)\r\nRepeat length:  4 (2 words)\r\n"), std::string::npos);
}

// What one pitch should print: its own name, the octave 2 name for the first tuning, then the
// octave and semitone transpositions that bring it back.
struct TuningCase {
    std::uint8_t pitch;
    const char* actual;
    const char* tuning;
    const char* octaves;
    const char* semitones;
};

TEST_F(ReportTest, TuningLinesFollowThePitch)
{
    // Transposition runs against the distance from C2. Pitch 1 is -32 semitones, floored to -3
    // octaves and 4, so it prints E2 with 3 octaves up, or 32 semitones up. Pitch 34 needs no
    // octave step but still one semitone down.
    const TuningCase cases[] = {
        {33, "C2", "C2", "No transposition.", "No transposition."},
        {32, "B1", "B2", "Transpose up 1 octave(s).", "Transpose up 1 semitone(s)."},
        {45, "C3", "C2", "Transpose down 1 octave(s).", "Transpose down 12 semitone(s)."},
        {1, "E-1", "E2", "Transpose up 3 octave(s).", "Transpose up 32 semitone(s)."},
        {63, "F#4", "F#2", "Transpose down 2 octave(s).", "Transpose down 30 semitone(s)."},
        {34, "C#2", "C#2", "No transposition.", "Transpose down 1 semitone(s)."},
    };
    for (const TuningCase& c : cases) {
        const std::string expected = "Data for sample file PIANO.sam\r\n"
                                     "Actual pitch at C2:  " + std::string(c.actual) + " finetune +1\r\n"
                                     "\r\n"
                                     "Tuning for ModEdit v.3.1:\r\n"
                                     "Set tuning to:  " + c.tuning + "\r\n" +
                                     c.octaves + "\r\n"
                                     "\r\n"
                                     "Tuning for other editors:\r\n" +
                                     c.semitones + "\r\n"
                                     "\r\n"
                                     "Sample is not looped.\r\n";
        // The pitch is widened to int because a stream would print a uint8_t as a character.
        EXPECT_EQ(report(c.pitch, {}), expected) << int{c.pitch};
    }
}

}  // namespace
