// Started with standard input, output or error closed, every program runs
// as with /dev/null there: no message lands in a file it writes.
#include <gtest/gtest.h>

#include "tests/boundary/boundary_rows.h"

namespace {

using namespace boundary_test;

// MURLEK records from the first key to the second, so these two give a take of about 0.1 s.
const std::map<std::string, std::string> kTwoKeys = {{"VPC_KEYS", "0.1:x;0.2:x"}};

TEST(ClosedDescriptors, BehaveAsDevNull)
{
    // A newly opened file takes the lowest free descriptor, so with output closed an output file
    // could become descriptor 1 and receive the messages. Comparing whole files shows that none
    // got in. With its input closed ZINTO takes the default answers, which is why out.wav equals
    // in.wav. The redirections in the MURLEK row cover that program alone, so head can still
    // print.
    const std::vector<Row> rows = {
        {"zinto, input and output closed", "\"$ZINTO\" in.wav out.wav <&- >&-", {}, 0, "", "", {{"out.wav", kWav}}},
        {"zinto, all three closed", "\"$ZINTO\" in.wav out.wav <&- >&- 2>&-", {}, 0, "", "", {{"out.wav", kWav}}},
        {"zinto, output closed, answers given", "printf 'n\\nn\\nn\\n' | \"$ZINTO\" in.wav out.wav >&-", {}, 0, "",
         "", {{"out.wav", kWav}}},
        {"zinto, error closed, refusal printed", "\"$ZINTO\" missing.wav out.wav 2>&-", {}, 1,
         "Error opening input file.\r\n", "", {{"out.wav", std::nullopt}}},
        {"veltron, all three closed", "\"$VELTRON\" song.snd <&- >&- 2>&-", {}, 0, "", "",
         {{"song.sam", kSongSam}, {"song.not", kSongNot}}},
        {"veltron, output closed", "\"$VELTRON\" song.snd >&-", {}, 0, "", "",
         {{"song.sam", kSongSam}, {"song.not", kSongNot}}},
        {"murlek, output and error closed", "\"$MURLEK\" /N take >&- 2>&- && head -c 4 take.wav", kTwoKeys, 0, "RIFF",
         "", {}},
    };
    run_rows(rows, standard_fixtures());
}

TEST(ClosedDescriptors, RecordingsAreTheSameBytesAsWithDevNull)
{
    // cmp prints nothing when the files are equal, and the && chain passes any failure on as the
    // exit code. PELLORA writes TESTSND.UB in both runs, so the first copy is moved aside before
    // the second run replaces it.
    const std::vector<Row> rows = {
        {"murlek, output closed", "\"$MURLEK\" /N a >&- 2>&- && \"$MURLEK\" /N b >/dev/null 2>/dev/null && cmp a.wav b.wav",
         kTwoKeys, 0, "", "", {}},
        {"murlek, input closed", "\"$MURLEK\" /N a <&- >/dev/null && \"$MURLEK\" /N b </dev/null >/dev/null && cmp a.wav b.wav",
         kTwoKeys, 0, "", "", {}},
        {"pellora, output closed",
         "VPC_DAC_OUT=wav:a.wav \"$PELLORA\" >&- && mv TESTSND.UB a.ub && "
         "VPC_DAC_OUT=wav:b.wav \"$PELLORA\" >/dev/null && cmp a.wav b.wav && cmp a.ub TESTSND.UB",
         {{"VPC_DAC_IN", "tone:1000"}, {"VPC_KEYS", "0:1\\r\\r4\\r600\\r2\\r6\\r9\\r"}}, 0, "", "", {}},
    };
    run_rows(rows, standard_fixtures());
}

}  // namespace
