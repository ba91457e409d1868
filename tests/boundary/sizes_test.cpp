// DOS sizes and positions are 32-bit. A host file of 4 GiB or more is
// refused at open, with the program's own message and one line on standard
// error saying why; a host limit on file sizes is a full disk.
#include <gtest/gtest.h>
#include <unistd.h>


#include "tests/boundary/boundary_rows.h"
#include "tests/support/run_process.h"

namespace {

using namespace boundary_test;

// The low 32 bits of this size are just 2000, so a size cut to 32 bits would pass for a small
// file.
constexpr off_t kPastFourGiB = 4294969296;  // 4 GiB + 2000 bytes

// A sparse file: the bytes given, then holes up to kPastFourGiB.
std::function<void(const test_support::TempDir&)> sparse(const std::string& name, const std::string& start)
{
    // The strings are captured by value because the function runs after sparse has returned.
    return [name, start](const test_support::TempDir& dir) {
        dir.write(name, start);
        ASSERT_EQ(truncate(dir.file(name).c_str(), kPastFourGiB), 0);
    };
}

// kWav's header with another data size.
std::string wav_header_with_data_size(char fill)
{
    std::string header = kWav.substr(0, 44);
    header.replace(40, 4, std::string(4, fill));
    return header;
}

// The byte count repeats kPastFourGiB as text, so the two must change together.
std::string too_big(const std::string& name)
{
    return "{dir}/" + name + ": 4294969296 bytes, more than a DOS file can hold (4 GiB - 1); not opened\n";
}

// The two zinto headers claim the smallest and the largest data size, and both get the same
// refusal: the size of the file decides, not what its header says.
TEST(FileSizes, FilesOfFourGiBAndMoreAreRefusedAtOpen)
{
    const std::vector<Row> rows = {
        {"zinto, data size 0", "\"$ZINTO\" big.wav out.wav", {}, 1, "Error opening input file.\r\n", too_big("big.wav"),
         {{"out.wav", std::nullopt}}, sparse("big.wav", wav_header_with_data_size('\0'))},
        {"zinto, data size FFFFFFFFh", "\"$ZINTO\" big.wav out.wav", {}, 1, "Error opening input file.\r\n",
         too_big("big.wav"), {{"out.wav", std::nullopt}}, sparse("big.wav", wav_header_with_data_size('\xFF'))},
        {"veltron", "\"$VELTRON\" big.snd", {}, 0, kVeltronBanner + crlf_lines({"Unable to open file:", "  big.snd"}),
         too_big("big.snd"), {{"big.sam", std::nullopt}}, sparse("big.snd", kSnd)},
    };
    run_rows(rows, standard_fixtures());
}

// With a limit of 0 the create succeeds and the first byte written fails, so an empty output file
// stays behind. Going over the limit also raises a signal that kills a process by default; the
// expected exit codes and veltron's message require the programs to outlive it.
TEST(FileSizes, AHostFileSizeLimitIsAFullDisk)
{
    const std::vector<Row> rows = {
        {"zinto", "ulimit -f 0 && \"$ZINTO\" in.wav out.wav </dev/null >/dev/null; echo $?", {}, 0, "1\n", "",
         {{"out.wav", ""}}},
        {"veltron", "ulimit -f 0 && \"$VELTRON\" song.snd", {}, 0,
         kVeltronBanner + crlf_lines({"Reading note information ...", "Reading sample data ...",
                                      "Writing to directory \".\":", "  Writing file song.sam ...",
                                      "Disk full - halting."}),
         "", {{"song.sam", ""}}},
    };
    run_rows(rows, standard_fixtures());
}

// Reads low byte first: F8 2A 00 00 gives 11000. The cast to unsigned char keeps a byte of 80h or
// more from spreading its sign into the higher bits. The caller must make sure that four bytes
// exist at the offset.
std::uint32_t u32_at(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

TEST(FileSizes, MurlekEndsARecordingAtAHostFileSizeLimitWithATrueHeader)
{
    test_support::TempDir dir;
    test_support::ProcessOptions options;
    options.cwd = dir.path();
    // The shell takes the first argument after the script as $0, which is how the program's path
    // gets in without quoting.
    options.args = {"-c", "ulimit -f 100 && \"$0\" /N take", MURLEK_BINARY};
    // The key at 60 s would end the recording normally, but the limit is reached long before that.
    options.env = {{"VPC_CLOCK", "virtual"}, {"VPC_DAC_IN", "silence"}, {"VPC_DAC_OUT", "null"},
                   {"VPC_KEYS", "0.1:x;60:x"}};
    const auto r = test_support::run_process("/bin/sh", options);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, kMurlekUnadjusted + test_support::kMurlekPrompts + "Disk full - recording halted.\r\n");
    const std::string bytes = dir.read("take.wav");
    // More than a second of sound must be there; this also stops the test before the header is
    // read from a file too short to hold one.
    ASSERT_GT(bytes.size(), 44u + 11000u);
    // Compared with the real length, since the unit of ulimit -f differs between shells. A file of
    // 51200 bytes would need 51192 here and 51156 at offset 40.
    EXPECT_EQ(u32_at(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(u32_at(bytes, 40), bytes.size() - 44);
    // Silence in unsigned 8-bit sound is 80h, so no other byte may follow the header.
    EXPECT_EQ(bytes.find_first_not_of('\x80', 44), std::string::npos);
}

}  // namespace
