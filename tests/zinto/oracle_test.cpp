// zinto against outside tools: sox reads every file it writes; files that
// sox and ffmpeg write are accepted or, when extensible, refused; and each
// single conversion equals ffmpeg's exact chain for it, byte for byte.
#include <gtest/gtest.h>

#include <charconv>
#include <random>

#include "bytes/little_endian.h"
#include "tests/support/outside_tool.h"
#include "tests/zinto/oracle_support.h"
#include "tests/zinto/reference_conversion.h"
#include "tests/zinto/zinto_runner.h"

namespace {

using namespace wav_builder;
using namespace zinto_test;
using test_support::TempDir;

// Runs zinto and an outside tool on the same audio and compares what they give. The checks go
// three ways: sox reads zinto's output, zinto reads files that sox and ffmpeg made, and zinto and
// ffmpeg convert the same noise to equal bytes. Inputs are seeded noise, so a failure repeats with
// the same data. Each test names the tool it needs before it does any work.
std::string noise(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::string out(count, '\0');
    for (auto& c : out)
        c = static_cast<char>(random());
    return out;
}

std::string noise_wav(const Format& f, std::size_t frames)
{
    // Bits are rounded up to whole bytes, so 3001 frames of 16-bit stereo give 3001 x 2 x 2 =
    // 12004 bytes. The seed comes from the format alone, 2 x 31 + 16 = 78 here, so formats differ
    // in their noise but every run repeats it.
    return pcm_wav(f, noise(frames * ((f.bits_per_sample + 7u) / 8u) * f.channels, f.channels * 31u + f.bits_per_sample));
}

// Without a newline find gives npos, and substr then returns the whole text.
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST(SoxOracle, ReadsEveryOutputWithItsFormatAndLength)
{
    REQUIRE_TOOL("sox");
    for (const auto& c : oracle_cases()) {
        TempDir dir;
        dir.write("in.wav", noise_wav(c.format, kOracleFrames));
        ASSERT_EQ(run_zinto({"in.wav", "out.wav"}, c.answers, dir.path()).exit_code, 0) << c.name;
        const std::string out = dir.file("out.wav");
        EXPECT_EQ(first_line(run_tool({"sox", "--i", "-c", out}).out), std::to_string(c.channels)) << c.name;
        EXPECT_EQ(first_line(run_tool({"sox", "--i", "-r", out}).out), std::to_string(c.rate)) << c.name;
        EXPECT_EQ(first_line(run_tool({"sox", "--i", "-b", out}).out), std::to_string(c.bits)) << c.name;
        // This option counts samples per channel, which is the number of frames: a halved file of
        // 3001 frames must show 1501, whatever its channels.
        EXPECT_EQ(first_line(run_tool({"sox", "--i", "-s", out}).out), std::to_string(c.frames)) << c.name;
        const std::string encoding = run_tool({"sox", "--i", "-e", out}).out;
        // WAV stores 8-bit samples unsigned and wider ones signed. The search respects case, so
        // "Signed" does not match inside "Unsigned".
        EXPECT_NE(encoding.find(c.bits == 8 ? "Unsigned" : "Signed"), std::string::npos) << c.name << encoding;
    }
}

// Converts with all three answers and checks the samples against the plain
// reading of the data chunk that the other tool wrote.
void expect_converted(const TempDir& dir, const std::string& name, const Format& format)
{
    const auto r = run_zinto({name, "out.wav"}, "y\ny\ny\n", dir.path());
    // A fatal assertion returns from this helper only; the calling test goes on with its next
    // file.
    ASSERT_EQ(r.exit_code, 0) << name << r.out;
    EXPECT_EQ(r.out, report(name, format.channels, format.sample_rate, format.bits_per_sample) + kQuestions);
    // The samples are taken from the data chunk, not from a fixed offset, because the other tool
    // may write further chunks such as LIST before it.
    const std::string expected = expected_output(format, test_support::data_chunk(dir.read(name)), true, true, true);
    // Two empty strings would compare equal below and pass without a sample having been checked.
    ASSERT_FALSE(expected.empty());
    // Zinto's own header takes 44 bytes: 12 of RIFF preamble, 24 of fmt chunk and 8 of data chunk
    // header. Comparing inside EXPECT_TRUE keeps a failure from printing both binary strings.
    EXPECT_TRUE(dir.read("out.wav").substr(44) == expected) << name;
}

TEST(SoxOracle, ItsPlainFilesAreAcceptedAndItsExtensibleOnesRefused)
{
    REQUIRE_TOOL("sox");
    TempDir dir;
    ASSERT_EQ(run_tool({"sox", "-n", "-r", "44100", "-b", "16", "-c", "2", "stereo.wav", "synth", "0.5", "sine", "440",
                        "sine", "660"},
                       dir.path())
                  .exit_code,
              0);
    ASSERT_EQ(run_tool({"sox", "-n", "-r", "8000", "-b", "8", "-c", "1", "mono.wav", "synth", "0.5", "square", "300"},
                       dir.path())
                  .exit_code,
              0);
    expect_converted(dir, "stereo.wav", {2, 44100, 16});
    // With one channel of 8 bits, mixing and narrowing change nothing, so this file checks halving
    // alone.
    expect_converted(dir, "mono.wav", {1, 8000, 8});

    // Three channels make sox write the extensible tag. A frame has only 3 x 2 = 6 bytes, so the
    // refusal cannot come from the frame size.
    ASSERT_EQ(run_tool({"sox", "-n", "-r", "8000", "-b", "16", "-c", "3", "three.wav", "synth", "0.1", "sine", "440"},
                       dir.path())
                  .exit_code,
              0);
    const auto r = run_zinto({"three.wav", "out.wav"}, "", dir.path());
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, kInvalid);
}

TEST(FfmpegOracle, ItsPlainFilesAreAcceptedAndItsExtensibleOnesRefused)
{
    REQUIRE_TOOL("ffmpeg");
    TempDir dir;
    // The options go between the input and the output name because ffmpeg applies them to the file
    // that follows. The assertion inside leaves only the lambda, not the test.
    const auto make = [&](const std::string& name, const std::vector<std::string>& options) {
        std::vector<std::string> args{"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=0.5"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(name);
        ASSERT_EQ(run_tool(args, dir.path()).exit_code, 0) << name;
    };
    make("bitexact.wav", {"-fflags", "+bitexact", "-ar", "22050", "-ac", "2", "-c:a", "pcm_s16le"});
    make("tagged.wav", {"-ar", "11025", "-ac", "1", "-c:a", "pcm_u8"});  // carries a LIST chunk
    make("six.wav", {"-fflags", "+bitexact", "-ar", "8000", "-ac", "6", "-c:a", "pcm_s16le"});
    expect_converted(dir, "bitexact.wav", {2, 22050, 16});
    expect_converted(dir, "tagged.wav", {1, 11025, 8});

    const std::string six = dir.read("six.wav");
    // Byte 20 is the format tag: 12 bytes of preamble and 8 of chunk header come before it.
    // Without this check, a refusal for some other reason would pass as a refusal of the
    // extensible tag.
    ASSERT_EQ(little_endian::get_u16(reinterpret_cast<const std::uint8_t*>(six.data()) + 20), 0xFFFE) << "not extensible";
    const auto r = run_zinto({"six.wav", "out.wav"}, "", dir.path());
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, kInvalid);
}

std::string shortest(double value)
{
    char text[32];
    // Given no precision, to_chars writes the shortest text that reads back as the same double, so
    // ffmpeg works with the very gain computed here: 1.0 / 3 becomes 0.3333333333333333. It adds
    // no terminating zero, hence the end pointer.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// ffmpeg's exact chains: the mix as a sum of gains 1/channels in doubles,
// rounded to the nearest 32-bit sample and then cut to the output width
// (which floors), narrowing by its plain format conversion, halving by a
// one-tap resampler that keeps every other frame.
TEST(FfmpegOracle, EachSingleConversionEqualsItsExactChain)
{
    REQUIRE_TOOL("ffmpeg");
    for (const std::uint16_t bits : {std::uint16_t{8}, std::uint16_t{16}, std::uint16_t{24}}) {
        for (const std::uint16_t channels : {std::uint16_t{2}, std::uint16_t{3}, std::uint16_t{5}, std::uint16_t{6}}) {
            const Format format{channels, 44100, bits};
            const std::string where = std::to_string(bits) + " bits, " + std::to_string(channels) + " channels";
            TempDir dir;
            dir.write("in.wav", noise_wav(format, 5001));
            if (bits == 24 && channels == 6) {
                // An 18-byte frame is more than the converter takes.
                EXPECT_EQ(run_zinto({"in.wav", "out.wav"}, "", dir.path()).out, kInvalid);
                continue;
            }
            const std::string codec = bits == 8 ? "pcm_u8" : "pcm_s" + std::to_string(bits) + "le";
            std::string pan = "pan=mono|c0=";
            // For 2 channels the loop builds pan=mono|c0=0.5*c0+0.5*c1, with a plus before each
            // term but the first.
            for (unsigned ch = 0; ch < channels; ++ch) {
                pan += ch ? "+" : "";
                pan += shortest(1.0 / channels);
                pan += "*c";
                pan += std::to_string(ch);
            }
            // Each entry answers yes to one question only, so a mismatch names the conversion at
            // fault. For 8-bit input the narrowing entry is a plain copy on both sides.
            const struct {
                const char* name;
                std::string answers;
                std::vector<std::string> ffmpeg;
            } conversions[] = {
                {"mix", "y\nn\nn\n", {"-af", "aformat=sample_fmts=dbl," + pan + ",aformat=sample_fmts=s32", "-c:a", codec}},
                {"narrow", "n\ny\nn\n", {"-c:a", "pcm_u8"}},
                {"halve", "n\nn\ny\n", {"-af", "aresample=22050:filter_size=0:internal_sample_fmt=s32p", "-c:a", codec}},
            };
            for (const auto& c : conversions) {
                ASSERT_EQ(run_zinto({"in.wav", "ours.wav"}, c.answers, dir.path()).exit_code, 0) << where << c.name;
                std::vector<std::string> args{"ffmpeg", "-v", "error", "-y", "-i", "in.wav", "-fflags", "+bitexact"};
                args.insert(args.end(), c.ffmpeg.begin(), c.ffmpeg.end());
                args.push_back("theirs.wav");
                const auto made = run_tool(args, dir.path());
                ASSERT_EQ(made.exit_code, 0) << where << c.name << made.err;
                const std::string ours = dir.read("ours.wav").substr(44);
                const std::string theirs = test_support::data_chunk(dir.read("theirs.wav"));
                // The sizes are compared apart from the bytes because the next check reports only
                // true or false; halving 5001 frames must leave 2501 on both sides.
                EXPECT_EQ(ours.size(), theirs.size()) << where << ", " << c.name;
                EXPECT_TRUE(ours == theirs) << where << ", " << c.name;
            }
        }
    }
}

}  // namespace
