// File-level faults: each stops the converter with its message and exit
// code 0 before anything is written.
#include <filesystem>

#include "tests/veltron/snd_builder.h"
#include "tests/veltron/veltron_fixture.h"

namespace {

using veltron_test::kBanner;
using veltron_test::lines;

// Feeds the converter damaged, missing or unreadable input and checks the exact lines it prints
// before it halts. Most faults come from a table: stop_cases spoils a valid one-note file in one
// way per entry, and a single test writes each in turn as IN.SND and runs it. The expected lines
// also show how far reading got, because the note information line appears only once the file
// header has been accepted. The remaining tests cover names, opening, reading, the argument count
// and a failing standard output.
const std::string kNoteInfo = "Reading note information ...";
const std::string kNoteData = "Reading sample data ...";

// The valid starting point of the table. Each case changes a copy, so a message can be put down to
// that change alone.
snd_builder::File one_note()
{
    snd_builder::File file;
    file.notes.push_back(snd_builder::note(snd_builder::ramp(100)).with_pitch(33));
    return file;
}

struct StopCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> expected;  // the lines after the banner
};

std::vector<StopCase> stop_cases()
{
    std::vector<StopCase> cases;
    const std::string eof = "Unexpected end-of-file reading .snd header of file:";
    const std::string count = "Invalid number of notes in file:";
    const std::string name = "  IN.SND";

    // The explicit length keeps the zero byte, at which a plain literal would end. These three
    // bytes are enough to be taken for the compact layout, whose header then runs out.
    cases.push_back({"compact header cut short", std::string("\x1A\0\1", 3), {eof, name}});
    {
        std::string bytes = snd_builder::compact(one_note()).substr(0, 30);
        cases.push_back({"compact note header cut short in a file under 46 bytes", bytes, {kNoteInfo, eof, name}});
    }
    {
        std::string bytes = snd_builder::linked(one_note()).substr(0, 100);
        cases.push_back({"linked header cut short", bytes, {eof, name}});
    }
    {
        snd_builder::File file = one_note();
        file.notes.push_back(snd_builder::note(snd_builder::ramp(10)));
        std::string bytes = snd_builder::linked(file);
        // After the 114-byte file header and the first 46-byte note header only 20 bytes remain.
        // Note 1 has lost its samples and is merely skipped, but the incomplete second header
        // stops the run, hence both messages.
        bytes.resize(114 + 46 + 20);
        cases.push_back({"linked second note header cut short", bytes,
                         {kNoteInfo, ".snd file corrupt or truncated - note skipped.", eof, name}});
    }
    {
        snd_builder::File file = one_note();
        file.notes.push_back(snd_builder::note(snd_builder::ramp(10)));
        // Note 1 is whole here, so no skip line comes before the stop.
        file.notes[0].next_header = 0xFFFFFFF0u;
        cases.push_back({"linked next header beyond the end", snd_builder::linked(file), {kNoteInfo, eof, name}});
    }
    // The 200 bytes are more than the 114 of a linked header, so the file fails for its signature
    // and not for its length.
    cases.push_back({"not an .snd file", std::string(200, 'x'), {"File \"IN.SND\" is not an .snd file."}});
    {
        std::string bytes = snd_builder::linked(one_note());
        bytes[0] = 0x1A;
        bytes[1] = 0x00;
        bytes[2] = 0x01;
        cases.push_back({"1Ah at 0 outweighs the linked signature", bytes,
                         {"Invalid sampling rate of 0 in file:", name}});
    }
    {
        snd_builder::File file = one_note();
        // One above the limit of 16. The count is refused before any note is read, so it does not
        // matter that the file holds just one.
        file.note_count = 17;
        cases.push_back({"linked with 17 notes", snd_builder::linked(file), {count, name}});
    }
    {
        snd_builder::File file = one_note();
        file.note_count = 0;
        cases.push_back({"compact with 0 notes", snd_builder::compact(file), {count, name}});
        cases.push_back({"linked with 0 notes", snd_builder::linked(file), {count, name}});
    }
    {
        snd_builder::File file = one_note();
        // Only the high byte is set, so a check of the low byte alone would take this file for an
        // uncompressed one.
        file.compressed = 0x100;
        cases.push_back({"linked compressed", snd_builder::linked(file),
                         {"File \"IN.SND\" is compressed.", "Use Sound.pdm to uncompress before converting."}});
        file.compressed = 1;
        cases.push_back({"compact compressed", snd_builder::compact(file),
                         {"File \"IN.SND\" is compressed.", "Use Sound.pdm to uncompress before converting."}});
    }
    {
        snd_builder::File file = one_note();
        file.sample_rate = 8000;
        cases.push_back({"compact rate 8000", snd_builder::compact(file), {"Invalid sampling rate of 8000 in file:", name}});
        // The largest 16-bit value has to be printed as 65535; read as a signed number it would
        // appear as -1.
        file.sample_rate = 65535;
        cases.push_back({"compact rate 65535", snd_builder::compact(file), {"Invalid sampling rate of 65535 in file:", name}});
    }
    {
        // Count, compression and rate are all wrong: only the first is told.
        snd_builder::File file = one_note();
        file.note_count = 20;
        file.compressed = 1;
        file.sample_rate = 1;
        cases.push_back({"several faults", snd_builder::compact(file), {count, name}});
    }
    return cases;
}

class FileStops : public veltron_test::VeltronRun {};

TEST_F(FileStops, EachFaultStopsWithItsMessage)
{
    for (const StopCase& c : stop_cases()) {
        SCOPED_TRACE(c.what);
        dir.write("IN.SND", c.bytes);
        const auto result = run({"IN.SND"});
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.out, kBanner + lines(c.expected));
        EXPECT_EQ(result.err, "");
        // The input is the only entry, so neither an output nor a leftover of an earlier case is
        // present.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    }
}

// The dots of ".." count as a dot in the name, so no extension is added, and the backslashes are
// printed unchanged.
TEST_F(FileStops, MissingInputIsNamedAsTyped)
{
    const auto result = run({"..\\SOUNDS\\PIANO"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, kBanner + lines({"Unable to open file:", "  ..\\SOUNDS\\PIANO"}));
}

TEST_F(FileStops, ExtensionIsAddedOnlyToANameWithoutADot)
{
    const auto plain = run({"PIANO"});
    EXPECT_EQ(plain.out, kBanner + lines({"Unable to open file:", "  PIANO.snd"}));
    // The dot is looked for in the whole path: the one in the folder a.b is enough to keep .snd
    // from being added to PIANO.
    const auto dotted_folder = run({"a.b\\PIANO", "out"});
    EXPECT_EQ(dotted_folder.out, kBanner + lines({"Unable to open file:", "  a.b\\PIANO"}));
}

TEST_F(FileStops, ADirectoryCannotBeOpened)
{
    // POSIX lets a directory be opened for reading and fails only at the read, so it has to be
    // recognised separately to get the message for opening.
    std::filesystem::create_directory(dir.file("sub.snd"));
    const auto result = run({"sub.snd"});
    EXPECT_EQ(result.out, kBanner + lines({"Unable to open file:", "  sub.snd"}));
}

TEST_F(FileStops, AFailingReadHalts)
{
    // Reading the start of a process's own memory fails with an I/O error.
    const auto result = run({"/proc/self/./mem"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, kBanner + lines({"Error reading input file - halting."}));
}

TEST_F(FileStops, SyntaxLinesForNoneOrMoreThanTwoArguments)
{
    const std::string syntax = kBanner + lines({"Syntax:", "  VELTRON <.snd file> [<output directory>]"});
    // The last list has two arguments made of blanks only, which count as none.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"a", "b", "c"}, {" ", "\t"}}) {
        const auto result = run(args);
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.out, syntax);
    }
}

TEST_F(FileStops, FailingStandardOutputIsRuntimeError101)
{
    // A full device, and a pipe nobody reads any more: both end the program
    // down its own error path rather than by a signal.
    for (const bool closed_pipe : {false, true}) {
        // No arguments are given, so the text that cannot be written is the banner and the syntax
        // lines.
        test_support::ProcessOptions options;
        options.cwd = dir.path();
        options.stdout_to_dev_full = !closed_pipe;
        options.stdout_to_closed_pipe = closed_pipe;
        const auto result = test_support::run_process(VELTRON_BINARY, options);
        // By default, writing to a closed pipe kills a process with SIGPIPE; an exit code of 101
        // shows that the write came back as an error instead.
        EXPECT_EQ(result.exit_code, 101) << "closed pipe: " << closed_pipe;
        EXPECT_EQ(result.err.rfind("Runtime error 101", 0), 0u) << result.err;
    }
}

}  // namespace
