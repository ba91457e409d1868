// A full disk and too little memory stop the converter with their messages
// and exit code 0, leaving what was written.
#include "tests/veltron/snd_builder.h"
#include "tests/veltron/veltron_fixture.h"

namespace {

using snd_builder::ramp;
using veltron_test::lines;

// Each test starts with a new PIANO.SND and sets its limit through the VPC_ values that it passes
// to run().
class Limits : public veltron_test::VeltronRun {
protected:
    void SetUp() override
    {
        snd_builder::File file;
        // The sustain region ends at byte 8000, so only 8002 of the 10001 bytes are written;
        // loop_region_test.cpp has a case with the same numbers.
        file.notes.push_back(snd_builder::note(ramp(10001)).with_pitch(25).with_sustain(3001, 8000));
        file.notes.push_back(snd_builder::note(ramp(10)));
        dir.write("PIANO.SND", snd_builder::compact(file));
    }

    // The directory line has no indent, so the search passes over it and stops at the first file
    // line. If there is none, find() gives npos and substr() throws, which fails the test.
    std::string after_directory_line(const std::string& out) { return out.substr(out.find("  Writing")); }
};

// Two zero bytes lead the 8002 bytes of sample data.
constexpr std::size_t kSamBytes = 8004;
// Two flushes of 128 bytes and 37 bytes at the close. The room sizes below depend on this number,
// and ExactlyEnoughRoom checks it.
constexpr std::size_t kReportBytes = 293;

TEST_F(Limits, FullDiskWhileWritingTheSample)
{
    const auto result = run({"PIANO", "."}, {{"VPC_DISK_FREE", "100"}});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(after_directory_line(result.out), lines({"  Writing file PIANO.sam ...", "Disk full - halting."}));
    EXPECT_EQ(dir.read("PIANO.sam").size(), 100u);
    EXPECT_FALSE(dir.exists("PIANO.not"));
}

TEST_F(Limits, FullDiskWhileWritingTheReportShowsAtAFlushOrAtTheClose)
{
    // The report is buffered: 128 bytes go out at a time, the rest at the close.
    for (const std::size_t room : {std::size_t{50}, std::size_t{200}, std::size_t{280}}) {
        // With 50 bytes the first flush fails, with 200 the second (bytes 128 to 256), and with
        // 280 the 37 bytes at the close.
        SCOPED_TRACE(room);
        const auto result = run({"PIANO"}, {{"VPC_DISK_FREE", std::to_string(kSamBytes + room)}});
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(after_directory_line(result.out),
                  lines({"  Writing file PIANO.sam ...", "  Writing file PIANO.not ...",
                         "Error writing output file - halting."}));
        EXPECT_EQ(dir.read("PIANO.sam").size(), kSamBytes);
        // A failed write keeps the bytes that still fitted, so the file is not cut back to a
        // multiple of 128.
        EXPECT_EQ(dir.read("PIANO.not").size(), room);
    }
}

TEST_F(Limits, ExactlyEnoughRoom)
{
    // This run has no limit; it only supplies the file sizes to add up.
    run({"PIANO"});
    std::size_t total = 0;
    for (const char* name : {"PIANO.sam", "PIANO.not", "PIANO2.sam", "PIANO2.not"})
        total += dir.read(name).size();
    EXPECT_EQ(dir.read("PIANO.not").size(), kReportBytes);

    const auto enough = run({"PIANO"}, {{"VPC_DISK_FREE", std::to_string(total)}});
    EXPECT_TRUE(enough.out.ends_with("Done.\r\n")) << enough.out;
    // The missing byte falls in PIANO2.not, the last file written, so the message is the one for a
    // report and not "Disk full".
    const auto short_by_one = run({"PIANO"}, {{"VPC_DISK_FREE", std::to_string(total - 1)}});
    EXPECT_TRUE(short_by_one.out.ends_with("Error writing output file - halting.\r\n")) << short_by_one.out;
}

TEST_F(Limits, MemoryIsTestedBeforeEachBlock)
{
    // 2048 paragraphs: one block of 32768 bytes and no more.
    const std::map<std::string, std::string> one_block{{"VPC_MEMORY_START", "9800"}};
    snd_builder::File file;
    file.notes.push_back(snd_builder::note(ramp(32768)));
    dir.write("FITS.SND", snd_builder::compact(file));
    const auto fits = run({"FITS"}, one_block);
    EXPECT_TRUE(fits.out.ends_with("Done.\r\n")) << fits.out;
    EXPECT_EQ(dir.read("FITS.sam").size(), 32770u);

    // One byte more needs a second block, so the run stops while reading, before it creates a
    // file.
    file.notes[0].data = ramp(32769);
    dir.write("BIG.SND", snd_builder::compact(file));
    const auto big = run({"BIG"}, one_block);
    EXPECT_EQ(big.exit_code, 0);
    EXPECT_EQ(big.out.substr(big.out.find("Reading sample")),
              lines({"Reading sample data ...", "Insufficient memory."}));
    EXPECT_FALSE(dir.exists("BIG.sam"));
}

TEST_F(Limits, AllNotesStayInMemoryTogether)
{
    // Four notes of 131070 bytes need 16 blocks; the default memory holds 19.
    snd_builder::File file;
    for (int i = 0; i < 5; ++i)
        file.notes.push_back(snd_builder::note(ramp(131070)));
    // Each note takes four blocks, three full ones and one with 32766 bytes, so five notes need
    // 20.
    dir.write("HUGE.SND", snd_builder::compact(file));
    const auto result = run({"HUGE"});
    EXPECT_EQ(result.out.substr(result.out.find("Reading sample")),
              lines({"Reading sample data ...", "Insufficient memory."}));

    file.notes.pop_back();
    dir.write("HUGE.SND", snd_builder::compact(file));
    const auto four = run({"HUGE"});
    EXPECT_TRUE(four.out.ends_with("Done.\r\n")) << four.out;
    // The last note is compared in full: two zero bytes, then the data with the top bit of each
    // byte flipped, which turns unsigned samples into signed ones (0x80 becomes 0).
    EXPECT_EQ(dir.read("HUGE4.sam"), std::string(2, '\0') + [] {
        std::string signed_ramp = ramp(131070);
        for (char& c : signed_ramp)
            c = static_cast<char>(c ^ '\x80');
        return signed_ramp;
    }());
}

}  // namespace
