// A name that ends in a separator names a folder, not a file: opening or
// creating it fails with DOS's path error, and each program says so in its
// own words.
#include <gtest/gtest.h>

#include "tests/boundary/boundary_rows.h"

namespace {

using namespace boundary_test;

// The programs report the failure differently: veltron prints its message and still exits 0, while
// zinto exits 1. For veltron, then, the text and the missing output file carry the check, not the
// exit code.
TEST(FolderNames, AreNoFiles)
{
    // std::nullopt marks a path that must not exist after the run. With "song.snd/" nothing
    // follows the last separator, so an output named from it would be out/.sam. A backslash is an
    // ordinary character in a Linux file name, so the 'new\' row rules out both "new" and a file
    // literally called "new\".
    const std::vector<Row> rows = {
        {"veltron input with /", "mkdir out && \"$VELTRON\" song.snd/ out", {}, 0,
         kVeltronBanner + crlf_lines({"Unable to open file:", "  song.snd/"}), "", {{"out/.sam", std::nullopt}}},
        {"veltron input with \\", "\"$VELTRON\" 'song.snd\\'", {}, 0,
         kVeltronBanner + crlf_lines({"Unable to open file:", "  song.snd\\"}), "", {{"song.sam", std::nullopt}}},
        {"zinto output with /", "\"$ZINTO\" in.wav new/", {}, 1, "Unable to create output file.\r\n", "",
         {{"new", std::nullopt}}},
        {"zinto output with \\", "\"$ZINTO\" in.wav 'new\\'", {}, 1, "Unable to create output file.\r\n", "",
         {{"new", std::nullopt}, {"new\\", std::nullopt}}},
        {"zinto output naming an existing folder with /", "mkdir new && \"$ZINTO\" in.wav new/", {}, 1,
         "Unable to create output file.\r\n", "", {}},
        {"zinto input with /", "\"$ZINTO\" in.wav/ out.wav", {}, 1, "Error opening input file.\r\n", "",
         {{"out.wav", std::nullopt}}},
    };
    run_rows(rows, standard_fixtures());
}

}  // namespace

namespace {

// The input is recognised at each create, not once at the start. When take.sam is refused,
// take.not is never begun, but in the hard link row song.sam is already written in full before
// song.not is refused.
TEST(OutputNames, VeltronNeverEmptiesItsInput)
{
    // Comparing names would not be enough here: the rows reach the input by different case, by ./,
    // by a symbolic link and by a hard link, which shares only the file itself. The message shows
    // the stem as typed with a lower-case extension, so TAKE.SAM gives TAKE.sam.
    const std::vector<Row> rows = {
        {"the .sam is the input", "cp song.snd take.sam && \"$VELTRON\" take.sam", {}, 0,
         veltron_stops_creating("take.sam", "."), "veltron: take.sam: it is the file that the program reads\n", {{"take.sam", kSnd}, {"take.not", std::nullopt}}},
        {"spelt in capitals", "cp song.snd take.sam && \"$VELTRON\" TAKE.SAM", {}, 0,
         veltron_stops_creating("TAKE.sam", "."), "veltron: TAKE.sam: it is the file that the program reads\n", {{"take.sam", kSnd}}},
        {"spelt with ./", "cp song.snd take.sam && \"$VELTRON\" ./take.sam", {}, 0,
         veltron_stops_creating("take.sam", "."), "veltron: take.sam: it is the file that the program reads\n", {{"take.sam", kSnd}}},
        {"a symbolic link in the output folder", "mkdir out && ln -s ../song.snd out/song.sam && \"$VELTRON\" song.snd out",
         {}, 0, veltron_stops_creating("song.sam", "out"), "veltron: song.sam: it is the file that the program reads\n", {{"out/song.not", std::nullopt}}},
        {"a hard link in the output folder", "mkdir out && ln song.snd out/song.not && \"$VELTRON\" song.snd out", {}, 0,
         veltron_stops_creating("song.not", "out", true), "veltron: song.not: it is the file that the program reads\n", {{"out/song.sam", kSongSam}}},
    };
    run_rows(rows, standard_fixtures());
}

}  // namespace
