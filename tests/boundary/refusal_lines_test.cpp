// A host line that repeats what the user gave (a setting's value, a name,
// a host option, a path) stays one short line: a line end in the word
// cannot start a second, forged line, and a word of 120 KB is cut.
#include <gtest/gtest.h>

#include "tests/boundary/boundary_rows.h"

namespace {

using namespace boundary_test;

const std::string kLong(120000, 'x');
// The long word as the line shows it, with what comes before it in the word.
std::string cut(const std::string& before) { return before + std::string(77 - before.size(), 'x') + "..."; }

const std::string kZinto = "\"$ZINTO\" in.wav out.wav";
const FilesAfter kNoOutput = {{"out.wav", std::nullopt}};

TEST(RefusalLines, AreOneLineAndShort)
{
    const std::vector<Row> rows = {
        {"a setting's value with a line end", kZinto, {{"VPC_CLOCK", "fast\nunknown setting VPC_FORGED"}}, 2, "",
         "bad value for VPC_CLOCK: \"fast\\nunknown setting VPC_FORGED\" (accepted: real or virtual)\n", kNoOutput},
        {"a setting's value of 120 KB", kZinto, {{"VPC_CLOCK", kLong}}, 2, "",
         "bad value for VPC_CLOCK: \"" + cut("") + "\" (accepted: real or virtual)\n", kNoOutput},
        // The shell passes on no name that holds a line end; env does.
        {"an unknown name with a line end", "env \"$(printf 'VPC_CLOCKS\\nX=1')\" " + kZinto, {}, 2, "",
         "unknown setting VPC_CLOCKS\\nX (did you mean VPC_CLOCK?)\n", kNoOutput},
        {"an unknown name of 120 KB", kZinto, {{"VPC_" + kLong, "1"}}, 2, "",
         "unknown setting " + cut("VPC_") + " (did you mean VPC_DRIVE_X?)\n", kNoOutput},
        {"an unknown host option with a line end", "\"$ZINTO\" \"$(printf -- '--x\\ny')\" in.wav out.wav", {}, 2, "",
         "zinto: unknown host option --x\\ny (--help lists them)\n", kNoOutput},
        {"an unknown host option of 120 KB", "\"$ZINTO\" \"--" + kLong + "\" in.wav out.wav", {}, 2, "",
         "zinto: unknown host option " + cut("--") + " (--help lists them)\n", kNoOutput},
        {"the DAC's output with a line end", kZinto, {{"VPC_DAC_OUT", "wav:no/\nx.wav"}}, 2, "",
         "VPC_DAC_OUT: cannot create no/\\nx.wav: No such file or directory\n", kNoOutput},
        {"the DAC's output of 120 KB", kZinto, {{"VPC_DAC_OUT", "wav:" + kLong}}, 2, "",
         "VPC_DAC_OUT: cannot create " + cut("") + ": File name too long\n", kNoOutput},
        {"the screen dump with a line end", kZinto, {{"VPC_SCREEN_DUMP", "no/\nx.txt"}}, 2, "",
         "VPC_SCREEN_DUMP: cannot create no/\\nx.txt: No such file or directory\n", kNoOutput},
        {"the DAC's input of 120 KB", kZinto, {{"VPC_DAC_IN", "wav:" + kLong}}, 2, "",
         "VPC_DAC_IN: cannot open " + cut("") + ": File name too long\n", kNoOutput},
        {"a file of 4 GiB with a line end in its name",
         "truncate -s 4294969296 \"$(printf 'big\\nx.wav')\" && \"$ZINTO\" \"$(printf 'big\\nx.wav')\" out.wav", {}, 1,
         "Error opening input file.\r\n",
         "{dir}/big\\nx.wav: 4294969296 bytes, more than a DOS file can hold (4 GiB - 1); not opened\n", kNoOutput},
    };
    run_rows(rows, standard_fixtures());
}

}  // namespace
