// A run that the host refuses at its start writes nothing: every setting
// and host output is checked before any file is created. A new screen dump
// comes only with the first text screen at a wait for a key, and until
// then its path is the dump's: no other output of the run takes it.
#include <gtest/gtest.h>

#include "tests/boundary/boundary_rows.h"

namespace {

using namespace boundary_test;

TEST(RefusedRuns, CreateNoFile)
{
    const std::string fifo_refused =
        "VPC_SCREEN_DUMP: cannot create fifo: it is a FIFO or pipe, and only a file or a character device takes an "
        "output\n";
    const std::vector<Row> rows = {
        {"a screen dump refused after the DAC's output", "mkfifo fifo && \"$PELLORA\"",
         {{"VPC_DAC_OUT", "wav:new.wav"}, {"VPC_SCREEN_DUMP", "fifo"}}, 2, "", fifo_refused,
         {{"new.wav", std::nullopt}}},
        {"both new at one path", "\"$PELLORA\"", {{"VPC_DAC_OUT", "wav:new.wav"}, {"VPC_SCREEN_DUMP", "new.wav"}}, 2,
         "", "VPC_SCREEN_DUMP: cannot create new.wav: it is the file that VPC_DAC_OUT writes\n",
         {{"new.wav", std::nullopt}}},
    };
    run_rows(rows, standard_fixtures());
}

TEST(RefusedRuns, ANewScreenDumpComesWithTheFirstTextScreen)
{
    const std::vector<Row> rows = {
        {"murlek waits for keys without a text screen", "\"$MURLEK\" /N rec >/dev/null",
         {{"VPC_SCREEN_DUMP", "dump.txt"}, {"VPC_KEYS", "0.1:x;0.2:x"}}, 0, "", "", {{"dump.txt", std::nullopt}}},
        {"zinto shows none", "\"$ZINTO\" in.wav out.wav </dev/null >/dev/null", {{"VPC_SCREEN_DUMP", "dump.txt"}}, 0,
         "", "", {{"dump.txt", std::nullopt}}},
        {"zinto cannot create the dump's path", "\"$ZINTO\" in.wav dump.txt </dev/null",
         {{"VPC_SCREEN_DUMP", "dump.txt"}}, 1, "Unable to create output file.\r\n", "zinto: dump.txt: it is the file that VPC_SCREEN_DUMP writes\n", {{"dump.txt", std::nullopt}}},
        {"pellora shows its menu", kPelloraWrites + " >/dev/null; grep -q 'Enter your selection' screens.txt && echo shown",
         {}, 0, "shown\n", "", {}},
    };
    run_rows(rows, standard_fixtures());
}

}  // namespace
