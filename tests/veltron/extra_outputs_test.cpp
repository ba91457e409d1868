// The outputs that the host options --wav and --mod add: their report
// lines, the module's instruments against the .sam files and .not reports,
// the cut of a note too long for a module sample, and the stops that a
// full disk or a file that cannot be created give, as for the .sam.
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <sstream>

#include "tests/support/outside_tool.h"
#include "tests/support/run_process.h"
#include "tests/veltron/snd_builder.h"
#include "tests/veltron/tone_notes.h"
#include "tests/veltron/veltron_fixture.h"

namespace {

using snd_builder::ramp;
using veltron_test::kBanner;
using veltron_test::lines;

constexpr std::size_t kModuleHeaderBytes = 1084;
// A pattern is 64 rows of 4 channels with 4 bytes each. The header before it is 20 title bytes, 31
// instruments of 30 bytes, two single bytes, 128 order bytes and the 4-byte mark: 20 + 930 + 2 +
// 128 + 4 = 1084.
constexpr std::size_t kPatternBytes = 1024;

// Reads a big-endian 16-bit number. The casts to unsigned char matter where char is signed: bytes
// 01 F5 must give 501, and a sign-extended F5 would spoil the high byte.
unsigned word_at(const std::string& bytes, std::size_t at)
{
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]) << 8 | static_cast<unsigned char>(bytes[at + 1]));
}

// One instrument of a module, as its 30 header bytes give it.
struct ModuleInstrument {
    std::string name;
    // Length and both repeat fields count words of two bytes, so they are compared with half a
    // .sam file's size.
    unsigned length_words = 0;
    // Holds the raw low nibble, 0 to 15. The format's negative finetunes therefore show up as 8 to
    // 15 here, not as negative numbers.
    int finetune = 0;
    int volume = 0;
    unsigned repeat_start = 0;
    // A length of 1 means that the instrument does not repeat; the format has no separate flag for
    // it.
    unsigned repeat_length = 0;
};

// Numbers run from 1 to 31 as in the format; 0 would wrap the unsigned offset. Instrument 2, for
// example, starts at 20 + 30 = 50.
ModuleInstrument instrument_at(const std::string& mod, int number)
{
    const std::size_t at = 20 + 30 * static_cast<std::size_t>(number - 1);
    ModuleInstrument instrument;
    instrument.name = mod.substr(at, 22);
    // A name that fills all 22 bytes has no closing zero, so the full width is kept then;
    // otherwise the zero padding is cut off.
    instrument.name.resize(instrument.name.find('\0') == std::string::npos ? 22 : instrument.name.find('\0'));
    instrument.length_words = word_at(mod, at + 22);
    instrument.finetune = mod[at + 24] & 0x0F;
    instrument.volume = mod[at + 25];
    instrument.repeat_start = word_at(mod, at + 26);
    instrument.repeat_length = word_at(mod, at + 28);
    return instrument;
}

// Byte 950 is the number of positions played, which equals the number of stored patterns only
// while each pattern is played once. The tests that use it for offsets rely on that.
std::size_t pattern_count(const std::string& mod) { return static_cast<unsigned char>(mod[950]); }

class ExtraOutputs : public veltron_test::VeltronRun {
protected:
    // Three notes, the second skipped: looped, skipped, one-shot without pitch.
    void write_three_notes()
    {
        snd_builder::File file;
        file.notes.push_back(snd_builder::note(ramp(3001)).with_pitch(40).with_sustain(1001, 2000));
        // Pitch 0 makes the converter skip the note, while 255 below is accepted as a note without
        // a pitch. The skipped note still uses up its number, so the third note's files are named
        // IN3.
        file.notes.push_back(snd_builder::note(ramp(10)).with_pitch(0));
        file.notes.push_back(snd_builder::note(ramp(501)).with_pitch(255));
        dir.write("IN.SND", snd_builder::compact(file));
    }

    std::size_t files_in_folder() const
    {
        // Counts the input file as well, and directories if there are some, but does not look
        // inside them.
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir.path()), {}));
    }
};

TEST_F(ExtraOutputs, WithoutHostOptionsOnlyTheSamAndNotFilesAreWritten)
{
    write_three_notes();
    EXPECT_EQ(run({"IN"}).exit_code, 0);
    // IN.SND plus a .sam and a .not for each of the two accepted notes.
    EXPECT_EQ(files_in_folder(), 5u);
    EXPECT_FALSE(dir.exists("IN.wav"));
    EXPECT_FALSE(dir.exists("IN.mod"));
}

TEST_F(ExtraOutputs, EachOutputHasItsReportLine)
{
    write_three_notes();
    const auto result = run({"--mod", "--wav", "IN"});
    EXPECT_EQ(result.exit_code, 0);
    // Each note's .wav follows its own .not, whereas the single module comes after all notes. The
    // order of the options on the command line has no influence on this.
    EXPECT_EQ(result.out, kBanner + lines({"Reading note information ...", "Note pitch invalid - note skipped.",
                                           "Reading sample data ...", "Writing to directory \".\":",
                                           "  Writing file IN.sam ...", "  Writing file IN.not ...",
                                           "  Writing file IN.wav ...", "  Writing file IN3.sam ...",
                                           "  Writing file IN3.not ...", "  Writing file IN3.wav ...",
                                           "  Writing file IN.mod ...", "Done."}));
    EXPECT_EQ(result.err, "");
    // The five files of a plain run, two .wav files and one module.
    EXPECT_EQ(files_in_folder(), 8u);
}

TEST_F(ExtraOutputs, ModuleHoldsEachNoteAsItsSamAndReportGiveIt)
{
    write_three_notes();
    ASSERT_EQ(run({"--mod", "IN"}).exit_code, 0);
    const std::string mod = dir.read("IN.mod");
    const std::string first_sam = dir.read("IN.sam");
    const std::string third_sam = dir.read("IN3.sam");
    // The expected repeat comes from the report rather than from fixed numbers, so this test fails
    // if module and report drift apart. The check for a loop guards against comparing the values
    // of an unlooped note.
    const tone_notes::ReportedRepeat repeat = tone_notes::repeat_in_report(dir.read("IN.not"));
    ASSERT_TRUE(repeat.looped);

    EXPECT_EQ(mod.substr(0, 20), std::string("IN") + std::string(18, '\0'));
    EXPECT_EQ(mod.substr(1080, 4), "M.K.");
    EXPECT_EQ(static_cast<unsigned char>(mod[951]), 127);
    ASSERT_EQ(pattern_count(mod), 1u);
    EXPECT_EQ(mod[952], 0);

    const ModuleInstrument first = instrument_at(mod, 1);
    EXPECT_EQ(first.name, "IN");
    EXPECT_EQ(first.length_words, first_sam.size() / 2);
    EXPECT_EQ(first.finetune, 1);
    EXPECT_EQ(first.volume, 64);
    EXPECT_EQ(first.repeat_start, static_cast<unsigned>(repeat.start_words));
    EXPECT_EQ(first.repeat_length, static_cast<unsigned>(repeat.length_words));

    // Instruments are packed without gaps: the skipped note leaves no empty slot, so note 3
    // becomes instrument 2 but keeps the name IN3.
    const ModuleInstrument third = instrument_at(mod, 2);
    EXPECT_EQ(third.name, "IN3");
    EXPECT_EQ(third.length_words, third_sam.size() / 2);
    EXPECT_EQ(third.finetune, 0);
    EXPECT_EQ(third.volume, 64);
    EXPECT_EQ(third.repeat_start, 0u);
    EXPECT_EQ(third.repeat_length, 1u);

    // Unused slots need a repeat length of 1 too, since that is how the format writes "no repeat".
    for (int number = 3; number <= 31; ++number) {
        SCOPED_TRACE(number);
        EXPECT_EQ(instrument_at(mod, number).length_words, 0u);
        EXPECT_EQ(instrument_at(mod, number).repeat_length, 1u);
    }
    // Sample data starts straight after the one pattern. Comparing the whole rest of the file also
    // proves that nothing follows the last sample.
    EXPECT_EQ(mod.substr(kModuleHeaderBytes + kPatternBytes), first_sam + third_sam);
}

struct CutCase {
    const char* what;
    std::int32_t sustain_start;
    std::int32_t sustain_end;
    const char* line;
    unsigned repeat_start;  // in the module; a length of 1 without repeat
    unsigned repeat_length;
};

// The longest note has 65536 words with its zero word; the module keeps
// 65535, and of a repeat that ends with the note, all but its last word.
TEST_F(ExtraOutputs, NoteTooLongForAModuleSampleIsCutWithALine)
{
    // Sustain offsets count bytes of the note, repeats count words of the .sam, which begins with
    // the zero word. Start 1000 gives word (1000 + 2) / 2 = 501, and 1000 to 131069 is 130070
    // bytes or 65035 words, ending at word 65536. The cut takes one word, leaving 65034. In the
    // last case the repeat starts at word 65534 with two words; one would remain, which means no
    // repeat, so the loop is lost.
    const CutCase cases[] = {
        {"repeat kept in part", 1000, 131069, "  LONG.sam is cut to 65535 words in LONG.mod.", 501, 65035 - 1},
        {"one-shot", 0, 0, "  LONG.sam is cut to 65535 words in LONG.mod.", 0, 1},
        {"two-word repeat at the end", 131066, 131069,
         "  LONG.sam is cut to 65535 words in LONG.mod, and its loop is lost.", 0, 1},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.what);
        snd_builder::File file;
        file.notes.push_back(snd_builder::note(ramp(131070)).with_sustain(c.sustain_start, c.sustain_end));
        dir.write("LONG.SND", snd_builder::compact(file));
        const auto result = run({"--mod", "LONG"});
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_TRUE(result.out.ends_with(
            lines({"  Writing file LONG.not ...", "  Writing file LONG.mod ...", c.line, "Done."})))
            << result.out;

        const std::string mod = dir.read("LONG.mod");
        const ModuleInstrument instrument = instrument_at(mod, 1);
        EXPECT_EQ(instrument.length_words, 65535u);
        EXPECT_EQ(instrument.repeat_start, c.repeat_start);
        EXPECT_EQ(instrument.repeat_length, c.repeat_length);
        // A long note may need more than one pattern, so the start of the samples is worked out
        // from the count instead of being fixed.
        const std::size_t samples_at = kModuleHeaderBytes + kPatternBytes * pattern_count(mod);
        // Only the last word of the .sam is missing, 131070 of 131072 bytes; a cut at the front
        // would shift the data and fail here.
        EXPECT_EQ(mod.substr(samples_at), dir.read("LONG.sam").substr(0, 2 * 65535));
    }
}

// The note is still looped in its .sam and .not, which the module's cut
// leaves as they are.
TEST_F(ExtraOutputs, ALoopLostInTheModuleStaysInTheReport)
{
    snd_builder::File file;
    file.notes.push_back(snd_builder::note(ramp(131070)).with_sustain(131066, 131069));
    dir.write("LONG.SND", snd_builder::compact(file));
    ASSERT_EQ(run({"--mod", "LONG"}).exit_code, 0);
    const tone_notes::ReportedRepeat repeat = tone_notes::repeat_in_report(dir.read("LONG.not"));
    EXPECT_TRUE(repeat.looped);
    EXPECT_EQ(repeat.start_words, 65534);
    EXPECT_EQ(repeat.length_words, 2);
    EXPECT_EQ(dir.read("LONG.sam").size(), 131072u);
}

TEST_F(ExtraOutputs, NotesBeyondOnePatternGoOnInTheNext)
{
    // Three long one-shots take more rows than one pattern has.
    snd_builder::File file;
    // One note of this length must fit a pattern for this test to tell anything about the step to
    // the next; the order bytes 0 and 1 below show both patterns played in turn.
    for (int i = 0; i < 3; ++i)
        file.notes.push_back(snd_builder::note(ramp(131070)));
    dir.write("LONG.SND", snd_builder::compact(file));
    ASSERT_EQ(run({"--mod", "LONG"}).exit_code, 0);
    const std::string mod = dir.read("LONG.mod");
    EXPECT_EQ(pattern_count(mod), 2u);
    EXPECT_EQ(mod[952], 0);
    EXPECT_EQ(mod[953], 1);
    EXPECT_EQ(mod.size(), kModuleHeaderBytes + 2 * kPatternBytes + 3 * 2 * 65535);
}

// Pitch 0 rejects the only note. The run still ends normally, and the one file left is the input.
TEST_F(ExtraOutputs, NoAcceptedNoteWritesNoModule)
{
    snd_builder::File file;
    file.notes.push_back(snd_builder::note(ramp(10)).with_pitch(0));
    dir.write("IN.SND", snd_builder::compact(file));
    const auto result = run({"--mod", "--wav", "IN"});
    EXPECT_TRUE(result.out.ends_with(lines({"Writing to directory \".\":", "Done."}))) << result.out;
    EXPECT_EQ(files_in_folder(), 1u);
}

TEST_F(ExtraOutputs, FullDiskStopsTheWavAndTheModule)
{
    write_three_notes();
    ASSERT_EQ(run({"IN"}).exit_code, 0);
    // The plain run is there for its file sizes, from which the disk space of the next runs is set
    // to give out inside a chosen output.
    const std::size_t first_pair = dir.read("IN.sam").size() + dir.read("IN.not").size();

    // IN.sam and IN.not use up their share first, although files of the same size are already
    // there, so exactly 100 bytes remain for IN.wav. The partial file stays on disk.
    const auto wav = run({"--wav", "IN"}, {{"VPC_DISK_FREE", std::to_string(first_pair + 100)}});
    EXPECT_EQ(wav.exit_code, 0);
    EXPECT_TRUE(wav.out.ends_with(lines({"  Writing file IN.wav ...", "Disk full - halting."}))) << wav.out;
    EXPECT_EQ(dir.read("IN.wav").size(), 100u);

    std::size_t all_pairs = first_pair + dir.read("IN3.sam").size() + dir.read("IN3.not").size();
    // Without --wav only the pairs come before the module. The 2000 bytes left hold its 1084-byte
    // header and 916 bytes of the first pattern.
    const auto mod = run({"--mod", "IN"}, {{"VPC_DISK_FREE", std::to_string(all_pairs + 2000)}});
    EXPECT_TRUE(mod.out.ends_with(lines({"  Writing file IN.mod ...", "Disk full - halting."}))) << mod.out;
    EXPECT_EQ(dir.read("IN.mod").size(), 2000u);
}

TEST_F(ExtraOutputs, OutputsThatCannotBeCreatedStopTheRun)
{
    write_three_notes();
    for (const char* name : {"IN.wav", "IN.mod"}) {
        SCOPED_TRACE(name);
        // A directory in the output's place makes creation fail whatever the user's rights are,
        // which a read-only file would not do for root.
        std::filesystem::create_directories(dir.file(name));
        const auto result = run({"--wav", "--mod", "IN"});
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_TRUE(result.out.ends_with(
            lines({"Error creating file \"" + std::string(name) + "\" in directory", "\".\" - halting."})))
            << result.out;
        // Needed for the second pass: with the directory IN.wav still there, the run would stop
        // before it reached IN.mod.
        std::filesystem::remove(dir.file(name));
    }
}

TEST_F(ExtraOutputs, ExistingOutputsAreReplaced)
{
    write_three_notes();
    // The old files are far longer than the new ones, so output written over them without
    // truncation would leave a tail and fail the size checks below.
    dir.write("IN.wav", std::string(100000, 'x'));
    dir.write("IN.mod", std::string(100000, 'x'));
    ASSERT_EQ(run({"--wav", "--mod", "IN"}).exit_code, 0);
    EXPECT_EQ(dir.read("IN.wav").substr(0, 4), "RIFF");
    EXPECT_LT(dir.read("IN.wav").size(), 4000u);
    EXPECT_EQ(dir.read("IN.mod").size(),
              kModuleHeaderBytes + kPatternBytes + dir.read("IN.sam").size() + dir.read("IN3.sam").size());
}

// The instrument names that xmp lists for a module, by number: lines of a
// two-digit hexadecimal number, a blank and the name in 32 columns.
std::vector<std::string> names_listed_by_xmp(const std::string& mod_path)
{
    test_support::ProcessOptions options;
    // env looks xmp up in the PATH. Both output streams are searched afterwards, so it does not
    // matter which one carries the listing.
    options.args = {"xmp", "--load-only", "--verbose", "--norc", mod_path};
    const auto result = test_support::run_process("/usr/bin/env", options);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    std::vector<std::string> names;
    std::istringstream listing(result.out + result.err);
    for (std::string line; std::getline(listing, line);) {
        if (line.size() > 3 + 32 && std::isxdigit(static_cast<unsigned char>(line[0])) &&
            std::isxdigit(static_cast<unsigned char>(line[1])) && line[2] == ' ') {
            std::string name = line.substr(3, 32);
            // For a name of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so
            // the whole string is erased and an empty name is listed.
            name.erase(name.find_last_not_of(' ') + 1);
            names.push_back(name);
        }
    }
    return names;
}

// A base too long for an instrument's 22 characters, whose 22nd is note 2's
// index character: every instrument keeps the index character of its note,
// and no two share a name.
TEST_F(ExtraOutputs, InstrumentsOfALongBaseKeepTheirIndexCharacters)
{
    REQUIRE_TOOL("xmp");
    snd_builder::File file;
    // Sixteen is the highest note count the converter accepts, so every index character up to G is
    // used.
    for (int i = 0; i < 16; ++i)
        file.notes.push_back(snd_builder::note(ramp(100)));
    dir.write("averyveryverylongsoun2name.snd", snd_builder::compact(file));
    ASSERT_EQ(run({"--mod", "averyveryverylongsoun2name.snd"}).exit_code, 0);
    // The base is cut to 21 characters even for note 1, which has no index character. With 22 it
    // would end in the base's own 2 and equal note 2's name.
    std::vector<std::string> expected = {"averyveryverylongsoun"};
    for (const char index : std::string("23456789ABCDEFG"))
        expected.push_back("averyveryverylongsoun" + std::string(1, index));
    const std::string mod_path = dir.file("averyveryverylongsoun2name.mod");
    EXPECT_EQ(names_listed_by_xmp(mod_path), expected);
    // Checks the stored bytes as well, independently of how xmp shows them.
    for (int number = 1; number <= 16; ++number)
        EXPECT_EQ(instrument_at(test_support::read_file(mod_path), number).name, expected.at(number - 1));
    EXPECT_TRUE(dir.exists("averyveryverylongsoun2name.sam"));
    EXPECT_TRUE(dir.exists("averyveryverylongsoun2nameG.sam"));
}

// The .sam and .not files are the same with or without the extra outputs,
// under either tuning; the default tuning is the report's.
TEST_F(ExtraOutputs, TuningsChangeOnlyTheWavAndTheModule)
{
    for (const tone_notes::ToneCase& c : tone_notes::kToneCases) {
        SCOPED_TRACE(c.what);
        dir.write("IN.SND", tone_notes::snd_of(c, tone_notes::Tuning::report));
        ASSERT_EQ(run({"IN"}).exit_code, 0);
        const std::string sam = dir.read("IN.sam");
        const std::string report = dir.read("IN.not");
        ASSERT_EQ(run({"--wav", "--mod", "IN"}).exit_code, 0);
        const std::string wav = dir.read("IN.wav");
        const std::string mod = dir.read("IN.mod");
        for (const char* tuning : {"--tuning=report", "--tuning=rate"}) {
            SCOPED_TRACE(tuning);
            ASSERT_EQ(run({"--wav", "--mod", tuning, "IN"}).exit_code, 0);
            EXPECT_EQ(dir.read("IN.sam"), sam);
            EXPECT_EQ(dir.read("IN.not"), report);
            // A linked file gives the same outputs under both tunings. For a compact file with
            // --tuning=rate nothing is compared, so this test does not require a difference.
            if (std::string(tuning) == "--tuning=report" || c.linked) {
                EXPECT_EQ(dir.read("IN.wav"), wav);
                EXPECT_EQ(dir.read("IN.mod"), mod);
            }
        }
    }
}

TEST_F(ExtraOutputs, TuningIsReportOrRate)
{
    write_three_notes();
    // The value is compared exactly: an empty word and upper case are refused too.
    for (const char* word : {"--tuning=pitch", "--tuning=", "--tuning=RATE"}) {
        SCOPED_TRACE(word);
        const auto result = run({"--mod", word, "IN"});
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_EQ(result.out, "");
        // The text after the 9 characters of "--tuning=" is quoted back. Unlike faults in the
        // input, a bad option gives exit code 2, with no banner on standard output.
        EXPECT_EQ(result.err, "veltron: bad value for --tuning: \"" + std::string(word).substr(9) +
                                  "\" (accepted: report or rate)\n");
        EXPECT_EQ(files_in_folder(), 1u);
    }
}

}  // namespace
