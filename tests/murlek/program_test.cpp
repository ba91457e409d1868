#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_lines.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_header_reader.h"
#include "wav/wav_header.h"

namespace {

using test_support::ProcessOptions;
using test_support::ProcessResult;
using test_support::TempDir;

// The DAC's record rate on a kind T machine at a divider, at 0 ppm.
double true_rate(int divider) { return 3579545.0 / (10.0 * divider + 13.0); }

ProcessResult murlek(const TempDir& dir, std::vector<std::string> args, std::map<std::string, std::string> env)
{
    ProcessOptions options;
    options.args = std::move(args);
    options.cwd = dir.path();
    env.emplace("VPC_CLOCK", "virtual");
    env.emplace("VPC_DAC_IN", "tone:440");
    options.env = std::move(env);
    return test_support::run_process(MURLEK_BINARY, options);
}

wav::WavHeader header_of(const std::string& bytes)
{
    std::array<std::uint8_t, wav::kHeaderSize> raw{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), raw.size()), raw.begin());
    return test_support::decode_wav_header(raw);
}

using test_support::kMurlekComplete;
const std::string& kUnadjusted = test_support::kMurlekUnadjusted;
const std::string& kPrompts = test_support::kMurlekPrompts;

TEST(MurlekProgram, RefusesAndExplainsWithExitCode0)
{
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string out;
    };
    const Case cases[] = {
        {{}, {},
         "\r\nMurlek - .wav recorder for Tandy\r\nSyntax:\r\n  MURLEK [/S] [/T] [/N] [/nnnn] <filename>\r\n"},
        {{"/N", "/22050"}, {}, "You forgot to specify an output file.\r\n"},
        {{"take"}, {{"VPC_MODEL", "at"}}, "This program requires a Tandy DAC chip.\r\n"},
        {{"take"}, {{"VPC_MODEL", "shim"}}, "This program requires a Tandy DAC chip.\r\n"},
    };
    for (const Case& c : cases) {
        const ProcessResult r = murlek(dir, c.args, c.env);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
    EXPECT_FALSE(dir.exists("take.wav"));
}

TEST(MurlekProgram, RecordsFromTheStartKeyToTheStopKey)
{
    TempDir dir;
    dir.write("take.wav", std::string(200000, 'z'));
    const ProcessResult r = murlek(dir, {"/N", "c:take"}, {{"VPC_KEYS", "0.5:x;3.5:y"}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, kMurlekComplete);
    const std::string bytes = dir.read("take.wav");
    const wav::WavHeader header = header_of(bytes);
    EXPECT_EQ(header.data_size, bytes.size() - 44);
    EXPECT_EQ(header.riff_size, bytes.size() - 8);
    EXPECT_EQ(header.sample_rate, 11000u);
    // Three seconds at the divider's true rate: one whole buffer and a part.
    const double expected = 3.0 * true_rate(31);
    EXPECT_NEAR(static_cast<double>(header.data_size), expected, expected * 0.002);
}

// A mono 8-bit file at 8000 Hz that climbs by one every 400 frames from 1:
// what a recording holds tells where in the file it began.
std::string climbing_wav()
{
    constexpr std::uint32_t kFrames = 48000;
    wav::WavHeader header = wav::mono_8bit_header(8000);
    wav::set_data_size(header, kFrames);
    const auto head = wav::encode(header);
    std::string bytes(head.begin(), head.end());
    for (std::uint32_t k = 0; k < kFrames; ++k)
        bytes += static_cast<char>(1 + k / 400);
    return bytes;
}

// The measurement before the recording hears the file too; the recording
// still begins with the file's first sample.
TEST(MurlekProgram, AWavInputIsRecordedFromItsFirstSample)
{
    for (const char* adjust : {"/N", "/T"}) {
        SCOPED_TRACE(adjust);
        TempDir dir;
        dir.write("in.wav", climbing_wav());
        const ProcessResult r =
            murlek(dir, {adjust, "take"}, {{"VPC_DAC_IN", "wav:" + dir.file("in.wav")}, {"VPC_KEYS", "3:x;5:y"}});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const std::string bytes = dir.read("take.wav");
        const double rate = header_of(bytes).sample_rate;
        ASSERT_GT(bytes.size(), 44 + 2 * rate);
        EXPECT_EQ(bytes[44], 1);
        // One second in: 8000 frames of the file, 20 steps of the climb.
        EXPECT_NEAR(bytes[44 + static_cast<std::size_t>(rate)], 21, 1);
    }
}

TEST(MurlekProgram, TheMachineKindChoosesTheDivider)
{
    struct Case {
        const char* model;
        const char* kind_switch;
        double rate;  // the DAC's true rate at the divider chosen for 11000
    };
    const Case cases[] = {
        {"sl", "/N", 3579545.0 / (11.5 * 27 + 13)},  // detected S: divider 27
        {"sl", "/T", 3579545.0 / (11.5 * 31 + 13)},  // T on an SL: divider 31
        {"tl", "/S", 3579545.0 / (10.0 * 27 + 13)},  // S on a TL: divider 27
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.kind_switch);
        TempDir dir;
        const ProcessResult r =
            murlek(dir, {"/N", c.kind_switch, "take"}, {{"VPC_MODEL", c.model}, {"VPC_KEYS", "0.5:x;3.5:y"}});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_NEAR(static_cast<double>(dir.read("take.wav").size() - 44), 3.0 * c.rate, 3.0 * c.rate * 0.002);
    }
}

TEST(MurlekProgram, KeysTypedBeforeThePromptDoNotStartTheRecording)
{
    TempDir dir;
    // The measurement takes over a second of machine time before the prompt.
    const ProcessResult r = murlek(dir, {"take"}, {{"VPC_KEYS", "0.1:ab;4:x;6:y"}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string bytes = dir.read("take.wav");
    const double expected = 2.0 * true_rate(31);
    EXPECT_NEAR(static_cast<double>(bytes.size() - 44), expected, expected * 0.002);
}

TEST(MurlekProgram, AFullDiskKeepsTheFileWithAnAgreeingHeader)
{
    TempDir dir;
    const ProcessResult r =
        murlek(dir, {"/N", "take"}, {{"VPC_KEYS", "0.5:x;30:y"}, {"VPC_DISK_FREE", "100000"}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, kUnadjusted + kPrompts + "Disk full - recording halted.\r\n");
    const std::string bytes = dir.read("take.wav");
    EXPECT_EQ(bytes.size(), 100000u);
    EXPECT_EQ(header_of(bytes).data_size, 100000u - 44);
    EXPECT_EQ(header_of(bytes).riff_size, 100000u - 8);
}

TEST(MurlekProgram, FailuresDeleteTheRecordingAndSaySo)
{
    TempDir dir;
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string out;
        const char* file;
    };
    const Case cases[] = {
        {"disk full in the header", {"/N", "take"}, {{"VPC_KEYS", "0.5:x;3:y"}, {"VPC_DISK_FREE", "30"}},
         kUnadjusted + "Disk error - recording deleted.\r\n", "take.wav"},
        {"disk slower than the DAC", {"/N", "/44100", "take"},
         {{"VPC_KEYS", "0.5:x;30:y"}, {"VPC_DISK_RATE", "20000"}},
         "Sampling rate not adjusted.\r\nRecording RIFF WAVE file at 44100Hz.\r\n" + kPrompts +
             "Input overflow - unable to maintain sampling rate.  Record to a hard disk\r\n"
             "or RAM disk, or specify a lower rate.  Recording deleted.\r\n",
         "take.wav"},
        {"missing directory", {"/N", "nowhere/take"}, {{"VPC_KEYS", "0.5:x;3:y"}},
         kUnadjusted + "Unable to create file \"nowhere/take.wav\".\r\n", "nowhere"},
        {"drive without a disk", {"/N", "q:take"}, {{"VPC_KEYS", "0.5:x;3:y"}},
         kUnadjusted + "Unable to create file \"q:take.wav\".\r\n", "q:take.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProcessResult r = murlek(dir, c.args, c.env);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_FALSE(dir.exists(c.file));
    }
}

TEST(MurlekProgram, CtrlCAndCtrlBreakDoNotEndTheProgram)
{
    TempDir dir;
    // Both come during the measurement, before the first prompt.
    const ProcessResult r = murlek(dir, {"take"}, {{"VPC_KEYS", "0.2:^C;0.4:^Break;4:x;6:y"}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find(kPrompts + "Recording complete.\r\n"), std::string::npos) << r.out;
    const double expected = 2.0 * true_rate(31);
    EXPECT_NEAR(static_cast<double>(dir.read("take.wav").size() - 44), expected, expected * 0.002);

    // While recording, Ctrl-Break goes by, and a typed Ctrl-C is a key like
    // any other: it stops the recording, which then ends as usual.
    const ProcessResult during = murlek(dir, {"/N", "take"}, {{"VPC_KEYS", "0.5:x;1.5:^Break;2.5:^C;9:y"}});
    ASSERT_EQ(during.exit_code, 0) << during.err;
    EXPECT_EQ(during.out, kMurlekComplete);
    EXPECT_NEAR(static_cast<double>(dir.read("take.wav").size() - 44), expected, expected * 0.002);
}

// A run that the platform ends (exit code 3) never leaves a header whose
// sizes are 0: a recording not begun is deleted, one under way ends as a
// stop key would end it, an hour of machine time after the last key.
TEST(MurlekProgram, ARunThePlatformEndsLeavesNoUnfinishedFile)
{
    const std::string no_key = "The program waits for a key, but no key can come: no key of VPC_KEYS is left and "
                               "there is no terminal; ";
    {
        TempDir dir;
        const ProcessResult r = murlek(dir, {"/N", "take"}, {});
        EXPECT_EQ(r.exit_code, 3);
        EXPECT_EQ(r.out, kUnadjusted + "Press a key to begin recording.\r\n");
        EXPECT_EQ(r.err, no_key + "the recording had not begun, its file is deleted.\n");
        EXPECT_FALSE(dir.exists("take.wav"));
    }
    TempDir dir;
    const ProcessResult r = murlek(dir, {"/N", "/875", "take"}, {{"VPC_KEYS", "0.5:x"}});
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.out, "Sampling rate not adjusted.\r\nRecording RIFF WAVE file at 875Hz.\r\n" + kPrompts +
                         "Recording complete.\r\n");
    EXPECT_EQ(r.err, no_key + "the recording is ended as a stop key ends it.\n");
    const std::string bytes = dir.read("take.wav");
    EXPECT_EQ(header_of(bytes).data_size, bytes.size() - 44);
    EXPECT_EQ(header_of(bytes).riff_size, bytes.size() - 8);
    EXPECT_GT(bytes.size() - 44, 3600 * true_rate(408));
}

TEST(MurlekProgram, WithoutMemoryForABufferEndsWithRuntimeError203)
{
    TempDir dir;
    // Room for one capture buffer only (800h paragraphs below A000h).
    for (const char* adjust : {"/N", "/S"}) {
        const ProcessResult r = murlek(dir, {adjust, "take"}, {{"VPC_MEMORY_START", "9800"}, {"VPC_KEYS", "5:x"}});
        EXPECT_EQ(r.exit_code, 203);
        EXPECT_EQ(r.err.substr(0, 17), "Runtime error 203");
    }
    EXPECT_FALSE(dir.exists("take.wav"));
}

}  // namespace
