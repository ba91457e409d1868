// A shell directory that drive C: cannot hold refuses the run before
// anything is read or written; one reached through a symbolic link to C:'s
// folder is found by its resolved path.
#include <gtest/gtest.h>

#include "tests/boundary/boundary_rows.h"

namespace {

using namespace boundary_test;

// run_rows expands {dir} here too. These messages end in a bare newline, unlike the programs' own
// CR LF lines, and come with exit code 2, where ZINTO's own refusal of a missing input gives 1.
const std::string kDeleted = "The current directory {dir}/gone no longer exists, so it cannot be drive C:'s current "
                             "directory.\n";
const std::string kOutside = "The current directory {dir} lies outside {dir}/c, the folder of drive C: "
                             "(VPC_DRIVE_C); change to a directory inside it.\n";

TEST(CurrentDirectory, ADeletedOneRefusesEveryProgram)
{
    // The shell stays inside the directory it has just removed. The fixtures are not in it either,
    // so getting this message instead of a complaint about the input file shows that the directory
    // is checked first.
    const std::string enter_gone = "mkdir gone && cd gone && rmdir ../gone && ";
    const std::vector<Row> rows = {
        {"zinto", enter_gone + "\"$ZINTO\" in.wav out.wav", {}, 2, "", kDeleted, {}},
        {"veltron", enter_gone + "\"$VELTRON\" song.snd", {}, 2, "", kDeleted, {}},
        {"murlek", enter_gone + "\"$MURLEK\" /N take", {{"VPC_KEYS", "0.1:x;0.2:x"}}, 2, "", kDeleted, {}},
        {"pellora", enter_gone + "\"$PELLORA\"", {{"VPC_KEYS", "0.1:q\\r"}}, 2, "", kDeleted, {}},
    };
    run_rows(rows, standard_fixtures());
}

TEST(CurrentDirectory, OneOutsideTheFolderOfDriveCRefusesTheRun)
{
    // The commands create c but stay in its parent, outside drive C:. Output is ruled out both
    // there and inside c, and the missing dac.wav shows that the refusal comes before the DAC
    // output file is made.
    const std::vector<Row> rows = {
        {"zinto", "mkdir c && \"$ZINTO\" in.wav out.wav", {{"VPC_DRIVE_C", "{dir}/c"}}, 2, "", kOutside,
         {{"out.wav", std::nullopt}, {"c/out.wav", std::nullopt}}},
        {"veltron", "mkdir c && \"$VELTRON\" song.snd", {{"VPC_DRIVE_C", "{dir}/c"}}, 2, "", kOutside,
         {{"song.sam", std::nullopt}, {"c/song.sam", std::nullopt}}},
        {"murlek, even with a DAC output asked for",
         "mkdir c && \"$MURLEK\" /N take",
         {{"VPC_DRIVE_C", "{dir}/c"}, {"VPC_DAC_OUT", "wav:{dir}/dac.wav"}, {"VPC_KEYS", "0.1:x;0.2:x"}}, 2, "",
         kOutside, {{"c/take.wav", std::nullopt}, {"dac.wav", std::nullopt}}},
    };
    run_rows(rows, standard_fixtures());
}

TEST(CurrentDirectory, DriveCGivenThroughASymbolicLinkHoldsItsTargetsDirectories)
{
    // The shell enters c/sub by its real name while VPC_DRIVE_C names the link. Compared as text,
    // {dir}/c/sub does not lie under {dir}/link, so these rows pass only if the link is resolved
    // first. in.wav is copied along because the command names it relative to the new directory.
    const std::string setup = "mkdir -p c/sub && cp in.wav c/sub/ && ln -s c link && cd c/sub && ";
    const std::vector<Row> rows = {
        {"zinto in a subdirectory", setup + "\"$ZINTO\" in.wav out.wav </dev/null >/dev/null",
         {{"VPC_DRIVE_C", "{dir}/link"}}, 0, "", "", {{"c/sub/out.wav", kWav}, {"c/out.wav", std::nullopt}}},
        {"zinto at the root", "mkdir c && cp in.wav c/ && ln -s c link && cd c && \"$ZINTO\" in.wav out.wav </dev/null >/dev/null",
         {{"VPC_DRIVE_C", "{dir}/link/"}}, 0, "", "", {{"c/out.wav", kWav}}},
    };
    run_rows(rows, standard_fixtures());
}

}  // namespace
