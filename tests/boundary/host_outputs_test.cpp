// The host's own outputs (the DAC's WAV output, the screen dump) are files
// of the run like the program's: neither takes the DAC's input, the other
// host output or another program's input (the run is refused at start),
// the program can neither read nor create a file that one of them holds,
// and a file that one of them never writes stays as it was. Nor does a
// program record over the DAC's input.
#include <gtest/gtest.h>

#include "tests/boundary/boundary_rows.h"

namespace {

using namespace boundary_test;

const std::string kOld = "old bytes, longer than a WAV header of 44 bytes";

std::function<void(const test_support::TempDir&)> old_file(const std::string& name)
{
    return [name](const test_support::TempDir& dir) { dir.write(name, kOld); };
}

std::string veltron_cannot_open() { return kVeltronBanner + crlf_lines({"Unable to open file:", "  song.snd"}); }

TEST(HostOutputs, TheProgramCannotReadOrCreateWhatAHostOutputHolds)
{
    const std::vector<Row> rows = {
        {"veltron reads the DAC's output", "\"$VELTRON\" song.snd", {{"VPC_DAC_OUT", "wav:song.snd"}}, 0,
         veltron_cannot_open(), "veltron: song.snd: it is the file that VPC_DAC_OUT writes\n", {{"song.sam", std::nullopt}}},
        {"veltron reads the screen dump", "\"$VELTRON\" song.snd", {{"VPC_SCREEN_DUMP", "song.snd"}}, 0,
         veltron_cannot_open(), "veltron: song.snd: it is the file that VPC_SCREEN_DUMP writes\n", {{"song.sam", std::nullopt}}},
        {"zinto reads the DAC's output", "\"$ZINTO\" in.wav out.wav", {{"VPC_DAC_OUT", "wav:in.wav"}}, 1,
         "Error opening input file.\r\n", "zinto: in.wav: it is the file that VPC_DAC_OUT writes\n", {{"out.wav", std::nullopt}}},
        {"zinto writes the DAC's output", "\"$ZINTO\" in.wav out.wav", {{"VPC_DAC_OUT", "wav:out.wav"}}, 1,
         "Unable to create output file.\r\n", "zinto: out.wav: it is the file that VPC_DAC_OUT writes\n", {{"out.wav", kOld}}, old_file("out.wav")},
        {"murlek records into the DAC's output", "\"$MURLEK\" /N rec",
         {{"VPC_DAC_OUT", "wav:rec.wav"}, {"VPC_KEYS", "0.1:x;0.2:x"}}, 0, murlek_cannot_create("rec.wav"), "murlek: rec.wav: it is the file that VPC_DAC_OUT writes\n",
         {{"rec.wav", kOld}}, old_file("rec.wav")},
        {"pellora writes the DAC's output", kPelloraWrites + " >/dev/null; " + kPelloraSaid,
         {{"VPC_DAC_OUT", "wav:TESTSND.UB"}}, 0, "Unable to create output file.\n", "", {{"TESTSND.UB", kOld}},
         old_file("TESTSND.UB")},
        {"veltron writes the screen dump", "\"$VELTRON\" song.snd", {{"VPC_SCREEN_DUMP", "song.sam"}}, 0,
         veltron_stops_creating("song.sam", "."), "veltron: song.sam: it is the file that VPC_SCREEN_DUMP writes\n", {{"song.sam", kOld}}, old_file("song.sam")},
    };
    run_rows(rows, standard_fixtures());
}

TEST(HostOutputs, NeverTakeTheDacsInputEachOtherOrAnotherProgramsInput)
{
    const std::string zinto = "\"$ZINTO\" in.wav out.wav";
    const FilesAfter no_output = {{"out.wav", std::nullopt}};
    const std::string locked = "another program has it open for reading or writing\n";
    const std::vector<Row> rows = {
        {"the DAC's output on its input", "ln in.wav link.wav && " + zinto,
         {{"VPC_DAC_IN", "wav:in.wav"}, {"VPC_DAC_OUT", "wav:link.wav"}}, 2, "",
         "VPC_DAC_OUT: cannot create link.wav: it is the file that VPC_DAC_IN reads\n", no_output},
        {"the screen dump on the DAC's input", zinto, {{"VPC_DAC_IN", "wav:in.wav"}, {"VPC_SCREEN_DUMP", "in.wav"}}, 2,
         "", "VPC_SCREEN_DUMP: cannot create in.wav: it is the file that VPC_DAC_IN reads\n", no_output},
        {"the screen dump on the DAC's output", zinto, {{"VPC_DAC_OUT", "wav:old.wav"}, {"VPC_SCREEN_DUMP", "old.wav"}},
         2, "", "VPC_SCREEN_DUMP: cannot create old.wav: it is the file that VPC_DAC_OUT writes\n",
         {{"old.wav", kOld}, {"out.wav", std::nullopt}}, old_file("old.wav")},
        {"the DAC's output on another zinto's input",
         while_first_zinto_holds("VPC_DAC_OUT=wav:in.wav \"$ZINTO\" song.snd out.wav"), {}, 0,
         "second: 2\nfirst: 0\n", "VPC_DAC_OUT: cannot create in.wav: " + locked,
         {{"first.wav", kWav}, {"out.wav", std::nullopt}}},
        {"the screen dump on another zinto's input",
         while_first_zinto_holds("VPC_SCREEN_DUMP=in.wav \"$ZINTO\" song.snd out.wav"), {}, 0,
         "second: 2\nfirst: 0\n", "VPC_SCREEN_DUMP: cannot create in.wav: " + locked,
         {{"first.wav", kWav}, {"out.wav", std::nullopt}}},
    };
    run_rows(rows, standard_fixtures());
}

// What the DAC hears is never recorded over: the create fails with the
// program's own message and the file stays as it was.
TEST(HostOutputs, NoProgramRecordsOverTheDacsInput)
{
    const std::vector<Row> rows = {
        {"murlek", "\"$MURLEK\" /N in", {{"VPC_DAC_IN", "wav:in.wav"}, {"VPC_KEYS", "0.1:x;0.2:x"}}, 0,
         murlek_cannot_create("in.wav"), "murlek: in.wav: it is the file that VPC_DAC_IN reads\n", {}},
        {"pellora", "cp in.wav TESTSND.UB && " + kPelloraWrites + " >/dev/null; " + kPelloraSaid,
         {{"VPC_DAC_IN", "wav:TESTSND.UB"}}, 0, "Unable to create output file.\n", "", {{"TESTSND.UB", kWav}}},
    };
    run_rows(rows, standard_fixtures());
}

}  // namespace
