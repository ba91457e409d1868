// Whole conversions: stdout, the .sam and .not files byte for byte, the
// names of the outputs and where they go.
#include <sys/stat.h>

#include <filesystem>

#include "tests/veltron/snd_builder.h"
#include "tests/veltron/veltron_fixture.h"

namespace {

using snd_builder::Note;
using snd_builder::ramp;
using veltron_test::kBanner;
using veltron_test::lines;

// The .sam of a note: the zero word, then the first `length` sound bytes
// with their top bit inverted.
std::string sam_of(const std::string& data, std::size_t length)
{
    std::string sam(2, '\0');
    // The result is length + 2 bytes long, and length must not exceed data.size(). Callers pass
    // the count that the converter should keep, which can be less than the data: 5000 of 5001
    // bytes gives a 5002-byte file.
    for (std::size_t i = 0; i < length; ++i)
        sam += static_cast<char>(static_cast<unsigned char>(data[i]) ^ 0x80);
    return sam;
}

// Two progress lines per note, the .sam before the .not, in note order. The order matters because
// the tests compare the whole of stdout. Names are given without an extension.
std::vector<std::string> writing(const std::vector<std::string>& names)
{
    std::vector<std::string> result;
    for (const std::string& name : names) {
        result.push_back("  Writing file " + name + ".sam ...");
        result.push_back("  Writing file " + name + ".not ...");
    }
    return result;
}

// The first list is taken by value, so the appending works on a copy and kReading stays unchanged
// between calls.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// These two lines follow each other directly only when no note is skipped. A skipped note puts its
// message between them, so the tests with an invalid pitch spell the lines out instead.
const std::vector<std::string> kReading{"Reading note information ...", "Reading sample data ..."};

class Conversion : public veltron_test::VeltronRun {};

TEST_F(Conversion, CompactLoopedNote)
{
    const std::string data = ramp(10001);
    snd_builder::File file;
    // The loop is rounded to whole words. Start 3001 is odd and moves up to word 1501, end 8000
    // lies in word 4000, so the repeat has 4000 - 1501 + 1 = 2500 words. The report counts the
    // zero word at the front of the .sam as well, which makes the start 1502.
    file.notes.push_back(snd_builder::note(data).with_pitch(25).with_sustain(3001, 8000));
    dir.write("PIANO.SND", snd_builder::compact(file));

    // The name is given without an extension and still has to find PIANO.SND.
    const auto result = run({"PIANO"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, kBanner + lines(concat(concat(kReading, {"Writing to directory \".\":"}),
                                                 concat(writing({"PIANO"}), {"Done."}))));
    EXPECT_EQ(result.err, "");
    // Sound after the loop's last word is dropped: words 0 to 4000 are 8002 bytes. With the zero
    // word the file has 8004 bytes, which is exactly repeat start 3004 plus repeat length 5000.
    EXPECT_EQ(dir.read("PIANO.sam"), sam_of(data, 8002));
    // The transposes agree with the pitch line: E2 is one octave above E1, and C2 is 8 semitones
    // above it.
    EXPECT_EQ(dir.read("PIANO.not"), lines({"Data for sample file PIANO.sam", "Actual pitch at C2:  E1 finetune +1",
                                            "", "Tuning for ModEdit v.3.1:", "Set tuning to:  E2",
                                            "Transpose up 1 octave(s).", "", "Tuning for other editors:",
                                            "Transpose up 8 semitone(s).", "", "Sample is looped.",
                                            "Repeat start:  3004 (1502 words)", "Repeat length:  5000 (2500 words)"}));
}

TEST_F(Conversion, LinkedLayoutFollowsTheHeaderChainPastASkippedNote)
{
    snd_builder::File file;
    file.header_gap = 17;
    const std::string one = ramp(5001);
    const std::string three = std::string(300, '\x00') + std::string(300, '\xFF') + std::string(300, '\x80');
    // Pitch 255 means that no pitch is set. The note is still converted, but its report has no
    // tuning sections. Pitch 0 on the next note is invalid and skips that note.
    file.notes.push_back(snd_builder::note(one).with_pitch(255));
    file.notes.push_back(snd_builder::note(ramp(10)).with_pitch(0));
    file.notes.push_back(snd_builder::note(three).with_pitch(33));
    dir.write("TRIO.SND", snd_builder::linked(file));

    const auto result = run({"TRIO.SND"});
    EXPECT_EQ(result.out, kBanner + lines({"Reading note information ...", "Note pitch invalid - note skipped.",
                                           "Reading sample data ...", "Writing to directory \".\":",
                                           "  Writing file TRIO.sam ...", "  Writing file TRIO.not ...",
                                           "  Writing file TRIO3.sam ...", "  Writing file TRIO3.not ...", "Done."}));
    // Only whole words are written, so the odd last byte of the 5001 is dropped.
    EXPECT_EQ(dir.read("TRIO.sam"), sam_of(one, 5000));
    EXPECT_EQ(dir.read("TRIO.not"),
              lines({"Data for sample file TRIO.sam", "No pitch set", "", "Sample is not looped."}));
    // The expected bytes are written out here instead of coming from sam_of, which pins the
    // inversion independently: 0x00 becomes 0x80, 0xFF becomes 0x7F and 0x80 becomes 0x00.
    EXPECT_EQ(dir.read("TRIO3.sam"),
              std::string(2, '\0') + std::string(300, '\x80') + std::string(300, '\x7F') + std::string(300, '\0'));
    // A skipped note keeps its place in the numbering, so the third note is TRIO3 and the name
    // TRIO2 stays unused.
    EXPECT_FALSE(dir.exists("TRIO2.sam"));
    EXPECT_FALSE(dir.exists("TRIO2.not"));
}

TEST_F(Conversion, ShortSamplesAndLoopsOfOneWord)
{
    snd_builder::File file;
    file.notes.push_back(snd_builder::note("A"));                                               // no sample byte left
    file.notes.push_back(snd_builder::note(ramp(20)).with_sustain(10, 12));  // 2 words: looped
    // Start 11 rounds up to word 6, and end 12 lies in word 6 too, so one word is left. A repeat
    // needs at least two.
    file.notes.push_back(snd_builder::note(ramp(20)).with_sustain(11, 12));  // 1 word: not
    // 13 bytes hold the whole words 0 to 5. The loop's end word 6 is cut back to 5, which is also
    // its start word.
    file.notes.push_back(snd_builder::note(ramp(13)).with_sustain(10, 12));  // cut to 1 word
    dir.write("S.SND", snd_builder::compact(file));
    run({"S.SND"});

    // A single byte is less than a word, yet the note still gets its file, holding just the zero
    // word.
    EXPECT_EQ(dir.read("S.sam"), std::string(2, '\0'));
    EXPECT_EQ(dir.read("S2.sam"), sam_of(ramp(20), 14));
    EXPECT_NE(dir.read("S2.not").find("Sample is looped.\r\nRepeat start:  12 (6 words)\r\n"
                                      "Repeat length:  4 (2 words)\r\n"),
              std::string::npos);
    // Without a loop nothing is cut at the sustain end, so all 20 bytes are written, against 14
    // for the looped S2.
    EXPECT_EQ(dir.read("S3.sam"), sam_of(ramp(20), 20));
    EXPECT_EQ(dir.read("S4.sam"), sam_of(ramp(13), 12));
    for (const char* name : {"S.not", "S3.not", "S4.not"}) {
        const std::string report = dir.read(name);
        EXPECT_TRUE(report.ends_with("\r\nSample is not looped.\r\n")) << report << name;
    }
}

TEST_F(Conversion, SixteenNotesNamedByIndex)
{
    // Each note's data has its own length, so that every .sam shows which
    // note it holds.
    snd_builder::File file;
    // The lengths run from 4 to 34 and are all even, so no byte is lost to word rounding.
    for (int i = 0; i < 16; ++i)
        file.notes.push_back(snd_builder::note(ramp(4 + 2 * static_cast<std::size_t>(i))));
    const std::string bytes = snd_builder::compact(file);
    struct Case {
        const char* input;
        std::vector<std::string> names;
    };
    // Note 1 takes the base as it is, notes 2 to 9 add their digit, and notes 10 to 16 add A to G.
    // In an 8-character base that sign replaces the last character, unless this would give note
    // 1's name again: note 2 of PIANO222 therefore becomes PIANO2222.
    const Case cases[] = {
        {"PIANO.SND", {"PIANO", "PIANO2", "PIANO3", "PIANO4", "PIANO5", "PIANO6", "PIANO7", "PIANO8", "PIANO9",
                       "PIANOA", "PIANOB", "PIANOC", "PIANOD", "PIANOE", "PIANOF", "PIANOG"}},
        // Note 13 of an 8-character base ending in D would take note 1's
        // name with D in 8th place, so it gets the D appended; so it does
        // when the base's D is a small one, as DOS names ignore case.
        {"SYNTHPAD.SND", {"SYNTHPAD", "SYNTHPA2", "SYNTHPA3", "SYNTHPA4", "SYNTHPA5", "SYNTHPA6", "SYNTHPA7",
                          "SYNTHPA8", "SYNTHPA9", "SYNTHPAA", "SYNTHPAB", "SYNTHPAC", "SYNTHPADD", "SYNTHPAE",
                          "SYNTHPAF", "SYNTHPAG"}},
        {"synthpad.snd", {"synthpad", "synthpa2", "synthpa3", "synthpa4", "synthpa5", "synthpa6", "synthpa7",
                          "synthpa8", "synthpa9", "synthpaA", "synthpaB", "synthpaC", "synthpadD", "synthpaE",
                          "synthpaF", "synthpaG"}},
        {"PIANO222.SND", {"PIANO222", "PIANO2222", "PIANO223", "PIANO224", "PIANO225", "PIANO226", "PIANO227",
                          "PIANO228", "PIANO229", "PIANO22A", "PIANO22B", "PIANO22C", "PIANO22D", "PIANO22E",
                          "PIANO22F", "PIANO22G"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // Each case gets a fresh output folder, so the file count below covers this case alone.
        test_support::TempDir out;
        dir.write(c.input, bytes);
        const auto result = run({"--strict", c.input, out.path()});
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.out, kBanner + lines(concat(concat(kReading, {"Writing to directory \"" + out.path() + "\":"}),
                                                     concat(writing(c.names), {"Done."}))));
        // 16 notes with two files each. Two notes sharing a name would overwrite each other and
        // lower the count.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.path()), {}), 32);
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            const std::size_t length = 4 + 2 * i;
            EXPECT_EQ(out.read(c.names[i] + ".sam"), sam_of(ramp(length), length)) << c.names[i];
            EXPECT_TRUE(out.read(c.names[i] + ".not").starts_with("Data for sample file " + c.names[i] + ".sam\r\n"))
                << c.names[i];
        }
    }
}

// A base of nine characters is kept whole and the sign is appended. Pitch 0 skips the first note,
// so the bare name is never written, while the second note still counts as number 2.
TEST_F(Conversion, NoteNineGetsItsNameAppendedToALongBase)
{
    snd_builder::File file;
    file.notes.push_back(snd_builder::note(ramp(4)).with_pitch(0));
    file.notes.push_back(snd_builder::note(ramp(4)));
    dir.write("LONGNAMED.SND", snd_builder::compact(file));
    run({"LONGNAMED.SND"});
    EXPECT_TRUE(dir.exists("LONGNAMED2.sam"));
    EXPECT_FALSE(dir.exists("LONGNAMED.sam"));
}

TEST_F(Conversion, InputInAnotherFolderGivesBareOutputNames)
{
    snd_builder::File file;
    file.notes.push_back(snd_builder::note(ramp(8)));
    std::filesystem::create_directories(dir.file("sounds"));
    std::filesystem::create_directories(dir.file("work"));
    std::filesystem::create_directories(dir.file("other"));
    dir.write("sounds/PIANO", snd_builder::linked(file));
    dir.write("sounds/piano.snd", snd_builder::compact(file));

    // The program starts in the work folder here. The backslashes and the upper-case folder name
    // must still lead to sounds, and the output lands in work, not beside the input.
    const auto backslashed = run({"..\\SOUNDS\\PIANO"}, {}, dir.file("work"));
    EXPECT_EQ(backslashed.exit_code, 0);
    EXPECT_EQ(dir.read("work/PIANO.sam"), sam_of(ramp(8), 8));

    const auto slashed = run({"sounds/piano", "other"});
    EXPECT_NE(slashed.out.find("  Writing file piano.sam ..."), std::string::npos);
    EXPECT_TRUE(dir.exists("other/piano.sam"));
    EXPECT_TRUE(dir.exists("other/piano.not"));
}

TEST_F(Conversion, ExistingOutputsAreReplaced)
{
    snd_builder::File file;
    file.notes.push_back(snd_builder::note(ramp(10)));
    dir.write("IN.SND", snd_builder::compact(file));
    // The old files are far longer than the new ones, so writing over them without cutting them
    // off would leave a tail behind.
    dir.write("IN.sam", std::string(5000, 'x'));
    dir.write("IN.not", std::string(5000, 'y'));
    run({"IN.SND"});
    EXPECT_EQ(dir.read("IN.sam"), sam_of(ramp(10), 10));
    // This relies on the report's own text having no small y.
    EXPECT_EQ(dir.read("IN.not").find('y'), std::string::npos);
}

TEST_F(Conversion, DriveLetterOfTheOutputDirectory)
{
    snd_builder::File file;
    file.notes.push_back(snd_builder::note(ramp(10)));
    dir.write("IN.SND", snd_builder::compact(file));
    std::filesystem::create_directories(dir.file("d/sub"));
    const std::map<std::string, std::string> env{{"VPC_DRIVE_D", dir.file("d")}};

    // A bare drive letter, in either case, means that drive's current directory, here the mapped
    // folder itself. The message repeats the argument as typed.
    const auto only_drive = run({"IN.SND", "d:"}, env);
    EXPECT_NE(only_drive.out.find("Writing to directory \"d:\":"), std::string::npos);
    EXPECT_TRUE(dir.exists("d/IN.sam"));

    const auto with_path = run({"IN.SND", "D:\\SUB"}, env);
    EXPECT_TRUE(with_path.out.ends_with("Done.\r\n")) << with_path.out;
    EXPECT_TRUE(dir.exists("d/sub/IN.sam"));
    EXPECT_TRUE(dir.exists("d/sub/IN.not"));
}

TEST_F(Conversion, InvalidOutputDirectoryStopsAfterReading)
{
    snd_builder::File file;
    file.notes.push_back(snd_builder::note(ramp(10)).with_pitch(99));
    file.notes.push_back(snd_builder::note(ramp(10)));
    dir.write("IN.SND", snd_builder::compact(file));
    // A folder that does not exist, a drive without a mapping, a path on such a drive, and a file
    // in place of a folder.
    for (const char* output : {"missing", "Q:", "Q:\\X", "IN.SND"}) {
        SCOPED_TRACE(output);
        const auto result = run({"IN.SND", output});
        // The stop still ends with exit code 0, so only the text on stdout tells it from a full
        // run.
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.out, kBanner + lines({"Reading note information ...", "Note pitch invalid - note skipped.",
                                               "Reading sample data ...", "Invalid sample directory:",
                                               std::string("  ") + output}));
    }
    // The input is the one entry left, so no output was started.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(Conversion, ReadOnlyOutputsStopTheRun)
{
    snd_builder::File file;
    file.notes.push_back(snd_builder::note(ramp(10)));
    dir.write("IN.SND", snd_builder::compact(file));
    std::filesystem::create_directories(dir.file("ro"));
    // Mode 0555 lets the folder be entered and listed but bars creating files in it, except for
    // root.
    chmod(dir.file("ro").c_str(), 0555);
    const auto folder = run({"IN.SND", "ro"});
    // Write permission returns before the checks, as deleting anything inside the folder needs it.
    chmod(dir.file("ro").c_str(), 0755);
    EXPECT_EQ(folder.exit_code, 0);
    // No "Writing file" line appears for IN.sam, because a file is announced only once it could be
    // created. If "Writing to" were missing, find would give npos and substr would throw, which
    // fails the test.
    EXPECT_EQ(folder.out.substr(folder.out.find("Writing to")),
              lines({"Writing to directory \"ro\":", "Error creating file \"IN.sam\" in directory",
                     "\"ro\" - halting."}));

    // A read-only report stops after the sample was written.
    dir.write("IN.not", "old");
    chmod(dir.file("IN.not").c_str(), 0444);
    const auto report = run({"IN.SND"});
    EXPECT_EQ(report.out.substr(report.out.find("Writing to")),
              lines({"Writing to directory \".\":", "  Writing file IN.sam ...",
                     "Error creating file \"IN.not\" in directory", "\".\" - halting."}));
    EXPECT_EQ(dir.read("IN.sam"), sam_of(ramp(10), 10));
    // The old report survives: the failed creation neither empties nor replaces it.
    EXPECT_EQ(dir.read("IN.not"), "old");
}

}  // namespace
