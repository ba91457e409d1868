// The header walk: which files are accepted, which refused, and the report.
#include <gtest/gtest.h>

#include "tests/support/wav_builder.h"
#include "tests/zinto/zinto_runner.h"

namespace {

using namespace wav_builder;
using namespace zinto_test;
using test_support::TempDir;

// Builds small WAV files in memory, runs zinto on them in a temporary directory and compares the
// exit code and the whole printed text. One table holds files that must be refused with a single
// message, the other files that must be accepted and reported as stored. The cases vary one good
// file made of kFmt and kData, so a changed result points at the one rule a case touches. The last
// test separates a failed read from a refused file.
const std::string kFmt = fmt_chunk({2, 22050, 16});
const std::string kData = chunk("data", samples({1, 2, 3, 4}, 2));

std::string with_fmt(const Format& f) { return riff({fmt_chunk(f), kData}); }

// The value overwrites as many bytes as it has, so the body keeps its 16 bytes and the data chunk
// stays where the walk expects it. Offset counts from the start of the fmt body: 12 is the
// block_align field, where 99 replaces the 4 that 2 channels of 2 bytes need.
std::string fmt_with_field(std::size_t offset, const std::string& value)
{
    std::string body = fmt_body({2, 22050, 16});
    body.replace(offset, value.size(), value);
    return riff({chunk("fmt ", body), kData});
}

TEST(HeaderWalk, RefusesEveryBrokenRule)
{
    // The layout cases lie just past a limit of 16 bytes per frame, with bits rounded up to whole
    // bytes: 17 x 1 = 17, 129 bits take 17, 6 x 3 = 18, 9 x 2 = 18, and 65 bits take 9, so 18 for
    // two channels. The accepting table below holds the other side: 16 x 1, 5 x 3 and 1 x 16.
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"empty file", ""},
        {"preamble only", riff({})},
        {"short preamble", riff({}).substr(0, 11)},
        {"not RIFF", "RIFX" + riff({kFmt, kData}).substr(4)},
        {"not WAVE", riff({kFmt, kData}).replace(8, 4, "AVI ")},
        {"fmt body of 18", riff({chunk("fmt ", fmt_body({2, 22050, 16}) + u16(0)), kData})},
        {"fmt body of 14", riff({chunk("fmt ", fmt_body({2, 22050, 16}).substr(0, 14)), kData})},
        {"fmt size 65552", riff({chunk_sized("fmt ", 0x10010, fmt_body({2, 22050, 16})), kData})},
        {"fmt body cut short", riff({}) + "fmt " + u32(16) + "\x01\x00\x02\x00"},
        {"floating point", with_fmt({2, 22050, 32, 3})},
        {"extensible tag", with_fmt({2, 22050, 16, 0xFFFE})},
        {"0 channels", with_fmt({0, 22050, 16})},
        {"17 channels", with_fmt({17, 22050, 8})},
        {"rate 0", with_fmt({2, 0, 16})},
        {"0 bits", with_fmt({2, 22050, 0})},
        {"129 bits", with_fmt({1, 22050, 129})},
        {"24 bits, 6 channels", with_fmt({6, 22050, 24})},
        {"16 bits, 9 channels", with_fmt({9, 22050, 16})},
        {"65 bits, 2 channels", with_fmt({2, 22050, 65})},
        {"two fmt chunks", riff({kFmt, kFmt, kData})},
        {"data before fmt", riff({kData, kFmt})},
        {"no fmt, only FMT", riff({chunk("FMT ", fmt_body({2, 22050, 16})), kData})},
        {"no data chunk", riff({kFmt})},
        {"identifier below 0x20", riff({chunk("LI\x1fT", "ab"), kFmt, kData})},
        {"identifier 0x7F", riff({kFmt, chunk("LIS\x7f", "ab"), kData})},
        {"identifier above 0x7E", riff({kFmt, chunk("LIS\xc3", "ab"), kData})},
        {"odd chunk with a pad byte", riff({chunk("LIST", "abc") + std::string(1, '\0'), kFmt, kData})},
        {"chunk past the end", riff({kFmt, chunk_sized("LIST", 1000, "ab"), kData})},
        {"chunk size near 4 GiB", riff({kFmt, chunk_sized("junk", 0xFFFFFFF8u, ""), kData})},
        {"chunk size 4 GiB - 1", riff({kFmt, chunk_sized("junk", 0xFFFFFFFFu, ""), kData})},
        {"data header cut short", riff({kFmt}) + "data" + u16(4)},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("in.wav", c.file);
        const auto r = run_zinto({"in.wav", "out.wav"}, "\n\n\n", dir.path());
        EXPECT_EQ(r.exit_code, 1) << c.name;
        // The whole text is compared, so a refused file must print the message alone, with no
        // report or question before it.
        EXPECT_EQ(r.out, kInvalid) << c.name;
        EXPECT_EQ(dir.read("out.wav"), "") << c.name << ": the output stays behind empty";
    }
}

TEST(HeaderWalk, AcceptsTheWiderLayoutsAndReportsTheStoredFormat)
{
    // The body has 16 bytes, an even count. An odd chunk followed by a pad byte is refused, so a
    // text of odd length here would turn these cases into refusals.
    const std::string list = chunk("LIST", "INFOISFT" + u32(4) + "abcd");
    const struct {
        const char* name;
        std::string file;
        unsigned channels;
        unsigned long rate;
        unsigned bits;
    } cases[] = {
        {"LIST before fmt", riff({list, kFmt, kData}), 2, 22050, 16},
        {"LIST between fmt and data", riff({kFmt, list, kData}), 2, 22050, 16},
        {"an empty chunk, a blank and ~ in identifiers", riff({chunk("fact", ""), kFmt, chunk("x y~", "ab"), kData}), 2, 22050, 16},
        {"a mono file", with_fmt({1, 8000, 8}), 1, 8000, 8},
        {"8 bits unsigned, 16 channels", with_fmt({16, 11025, 8}), 16, 11025, 8},
        {"9 bits signed", with_fmt({1, 11025, 9}), 1, 11025, 9},
        {"12 bits", with_fmt({2, 11025, 12}), 2, 11025, 12},
        {"24 bits, 5 channels", with_fmt({5, 48000, 24}), 5, 48000, 24},
        {"128 bits mono", with_fmt({1, 8000, 128}), 1, 8000, 128},
        {"the largest rate", with_fmt({2, 4294967295u, 16}), 2, 4294967295u, 16},
        {"riff size not looked at", riff({kFmt, kData}).replace(4, 4, u32(7)), 2, 22050, 16},
        {"stored block_align not trusted", fmt_with_field(12, u16(99)), 2, 22050, 16},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("in.wav", c.file);
        const auto r = run_zinto({"in.wav", "out.wav"}, "n\nn\nn\n", dir.path());
        EXPECT_EQ(r.exit_code, 0) << c.name;
        // The bits are expected as the header states them, not rounded up to the bytes they
        // occupy: 9 is reported as 9 although each sample takes 2 bytes.
        EXPECT_EQ(r.out, report("in.wav", c.channels, c.rate, c.bits) + kQuestions) << c.name;
    }
}

TEST(HeaderWalk, ASystemReadErrorIsReportedAsSuch)
{
    // Reading the start of a process's own memory fails with an I/O error.
    TempDir dir;
    // The file can be opened, so the failure comes from the read itself. The exit code is the same
    // 1 as for a refused file, and only the text tells the two apart.
    const auto r = run_zinto({"/proc/self/mem", "out.wav"}, "", dir.path());
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, kReadError);
}

}  // namespace
