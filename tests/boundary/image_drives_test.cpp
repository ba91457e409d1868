// A floppy image as a drive (VPC_DRIVE_X=image:PATH): every program reads
// through it what it reads from a folder, byte for byte, writes nothing to
// it (each program's own message for a write-protected disk), and a run
// whose image cannot be a drive is refused before anything is written.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "tests/boundary/boundary_rows.h"
#include "tests/disk_image/fat_tools.h"
#include "tests/support/outside_tool.h"
#include "tests/support/zip_builder.h"

namespace {

using namespace boundary_test;

#define REQUIRE_IMAGE_TOOLS()    \
    do {                         \
        REQUIRE_TOOL("mkfs.fat"); \
        REQUIRE_TOOL("fsck.fat"); \
        REQUIRE_TOOL("mcopy");   \
        REQUIRE_TOOL("mmd");     \
    } while (0)

// A 720K image holding song.snd as SOUNDS\SONG.SND and in.wav as IN.WAV,
// checked by fsck.fat, and a copy of it to compare with after the run.
const std::string kMakeImage =
    "mkfs.fat -C -n SOUNDS disk.img 720 >/dev/null && mmd -i disk.img ::SOUNDS && "
    "mcopy -i disk.img song.snd ::SOUNDS/SONG.SND && mcopy -i disk.img in.wav ::IN.WAV && "
    "fsck.fat -n disk.img >/dev/null && cp disk.img before.img && ";
// Keeps the program's exit code.
const std::string kImageUnchanged = "; code=$?; cmp -s disk.img before.img && echo image unchanged; exit $code";
const std::map<std::string, std::string> kDriveA = {{"VPC_DRIVE_A", "image:disk.img"}};

// Runs a command twice, through the image in folder x and from the
// folder's files in folder y ("{input}" in the command stands for the
// input's path there), and says whether standard output, exit code and the files
// written in out/ were the same.
std::string same_both_ways(const std::string& command, const std::string& through_image, const std::string& from_folder)
{
    auto with_input = [&command](const std::string& input) {
        std::string line = command;
        line.replace(line.find("{input}"), 7, input);
        return line;
    };
    return "mkdir x y x/out y/out && (cd x && " + with_input(through_image) + " > ../x.txt; echo $? >> ../x.txt) && " +
           "(cd y && env -u VPC_DRIVE_A " + with_input(from_folder) +
           " > ../y.txt; echo $? >> ../y.txt) && cmp x.txt y.txt && test -n \"$(ls x/out)\" && diff -r x/out y/out && "
           "echo same";
}

TEST(ImageDrives, EveryProgramReadsThroughAnImageWhatItReadsFromAFolder)
{
    REQUIRE_IMAGE_TOOLS();
    const std::map<std::string, std::string> env = {{"VPC_DRIVE_A", "image:../disk.img"}};
    const std::vector<Row> rows = {
        {"veltron, a file in a subfolder, named in any case",
         kMakeImage + same_both_ways("\"$VELTRON\" {input} out", "'a:\\Sounds\\song.snd'", "../song.snd"), env, 0,
         "same\n", "", {}},
        {"veltron with its extra outputs",
         kMakeImage + same_both_ways("\"$VELTRON\" --wav --mod {input} out", "'A:\\SOUNDS\\song.snd'", "../song.snd"), env,
         0, "same\n", "", {}},
        {"zinto, the input from the image",
         kMakeImage + same_both_ways("printf 'y\\ny\\nn\\n' | \"$ZINTO\" {input} out/out.wav | sed 1d", "'A:in.wav'",
                                     "../in.wav"),
         env, 0, "same\n", "", {}},
    };
    run_rows(rows, standard_fixtures());
}

TEST(ImageDrives, NothingIsWrittenToTheImage)
{
    REQUIRE_IMAGE_TOOLS();
    const std::vector<Row> rows = {
        {"murlek records onto the image",
         kMakeImage + "VPC_CLOCK=virtual VPC_DAC_IN=silence \"$MURLEK\" /N 'A:TAKE'" + kImageUnchanged, kDriveA, 0,
         murlek_cannot_create("A:TAKE.wav") + "image unchanged\n", "murlek: A:TAKE.wav: Read-only file system\n", {}},
        {"zinto's output on the image",
         kMakeImage + "printf 'y\\ny\\nn\\n' | \"$ZINTO\" in.wav 'A:\\OUT.WAV' | tail -n 1" + kImageUnchanged, kDriveA, 0,
         "Unable to create output file.\r\nimage unchanged\n", "zinto: A:\\\\OUT.WAV: Read-only file system\n", {}},
        {"veltron's output folder on the image",
         kMakeImage + "\"$VELTRON\" song.snd 'A:\\SOUNDS' | tail -n 2" + kImageUnchanged, kDriveA, 0,
         "Error creating file \"song.sam\" in directory\r\n\"A:\\SOUNDS\" - halting.\r\nimage unchanged\n", "veltron: song.sam: Read-only file system\n", {}},
        {"the image as the DAC's WAV output",
         kMakeImage + "VPC_DAC_OUT=wav:disk.img \"$PELLORA\"" + kImageUnchanged, kDriveA, 2,
         "image unchanged\n", "VPC_DAC_OUT: cannot create disk.img: it is the file that an image drive (VPC_DRIVE_) reads\n",
         {}},
    };
    run_rows(rows, standard_fixtures());
}

// Zips made beside the fixtures: disk.imz holding one 360K image with
// song.snd as SOUNDS\SONG.SND, and two.zip holding that image twice.
void make_zips(const test_support::TempDir& dir)
{
    fat_tools::ToolImage image(dir, 360, {"-n", "SOUNDS"});
    image.make_folder("SOUNDS");
    image.put("SOUNDS/SONG.SND", kSnd);
    ASSERT_TRUE(image.is_clean());
    const std::string bytes = image.bytes();
    std::ofstream(dir.file("disk.imz"), std::ios::binary)
        << zip_builder::archive({zip_builder::stored("DISK.IMG", bytes)});
    std::ofstream(dir.file("two.zip"), std::ios::binary)
        << zip_builder::archive({zip_builder::stored("A.IMG", bytes), zip_builder::stored("B.IMG", bytes)});
    std::remove(image.path().c_str());
}

TEST(ImageDrives, AZippedImageReadsAsTheImageInIt)
{
    REQUIRE_IMAGE_TOOLS();
    const std::vector<Row> rows = {
        {"veltron from an .imz",
         same_both_ways("\"$VELTRON\" {input} out", "'A:\\SOUNDS\\song.snd'", "../song.snd"),
         {{"VPC_DRIVE_A", "image:../disk.imz"}}, 0, "same\n", "", {}, make_zips},
        {"a zip of two images", "\"$VELTRON\" 'A:\\SOUNDS\\SONG.SND'", {{"VPC_DRIVE_A", "image:two.zip"}}, 2, "",
         "VPC_DRIVE_A: cannot use two.zip as a disk: it holds 2 files (A.IMG, B.IMG); an image drive takes a zip of "
         "exactly one image\n",
         {}, make_zips},
    };
    run_rows(rows, standard_fixtures());
}

TEST(ImageDrives, AnImageThatCannotBeADriveRefusesTheRunBeforeAnythingIsWritten)
{
    const std::map<std::string, std::string> env = {{"VPC_DRIVE_B", "image:bad.img"}, {"VPC_DAC_OUT", "wav:new.wav"}};
    const std::string run = "\"$VELTRON\" song.snd";
    const std::vector<Row> rows = {
        {"no file", run, env, 2, "", "VPC_DRIVE_B: cannot use bad.img as a disk: No such file or directory\n",
         {{"new.wav", std::nullopt}, {"song.sam", std::nullopt}}},
        {"a folder", "mkdir bad.img && " + run, env, 2, "",
         "VPC_DRIVE_B: cannot use bad.img as a disk: it is not a regular file\n", {{"new.wav", std::nullopt}}},
        {"a FIFO", "mkfifo bad.img && " + run, env, 2, "",
         "VPC_DRIVE_B: cannot use bad.img as a disk: it is not a regular file\n", {{"new.wav", std::nullopt}}},
        {"of no floppy's size", "head -c 5000 /dev/zero > bad.img && " + run, env, 2, "",
         "VPC_DRIVE_B: cannot use bad.img as a disk: its size, 5000 bytes, matches no floppy geometry and its boot "
         "sector holds no valid parameter block (it gives 0 bytes a sector)\n",
         {{"new.wav", std::nullopt}}},
    };
    run_rows(rows, standard_fixtures());
}

}  // namespace
