// The recorder on the real clock with the host's capture device, run
// without sound hardware: ALSA's `default` is a file capture device (over
// `null`) that reads input.raw, in a configuration of the child's own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_header_reader.h"
#include "wav/wav_header.h"

namespace {

using test_support::ProcessResult;
using test_support::TempDir;

void write_alsa_config(const TempDir& dir)
{
    mkdir(dir.file(".config").c_str(), 0755);
    mkdir(dir.file(".config/alsa").c_str(), 0755);
    dir.write(".config/alsa/asoundrc",
              "pcm.!default {\n  type asym\n"
              "  playback.pcm { type file slave.pcm \"null\" file \"/dev/null\" format \"raw\" }\n"
              "  capture.pcm { type file slave.pcm \"null\" file \"/dev/null\" infile \"" +
                  dir.file("input.raw") + "\" format \"raw\" }\n}\n");
}

// Bytes that never repeat within the input, so that a piece of it shows
// where it came from.
std::string pattern(std::size_t count)
{
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i)
        bytes += static_cast<char>((i * 37 + i / 256) % 256);
    return bytes;
}

TEST(MurlekHostCapture, RecordsEverySampleTheDeviceDeliversOnceAndInOrder)
{
    TempDir dir;
    write_alsa_config(dir);
    // Far more than the run reads: past its end a file device repeats
    // stale bytes.
    const std::string input = pattern(300000);
    dir.write("input.raw", input);
    test_support::ProcessOptions options;
    options.args = {"take"};
    options.cwd = dir.path();
    options.env = {{"XDG_CONFIG_HOME", dir.file(".config")}, {"HOME", dir.path()}, {"VPC_CLOCK", "real"},
                   {"VPC_DAC_IN", "host"}, {"VPC_DAC_OUT", "null"}, {"VPC_KEYS", "2:x;4:y"}};
    const ProcessResult r = test_support::run_process(MURLEK_BINARY, options);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string bytes = dir.read("take.wav");
    ASSERT_GT(bytes.size(), 44u + 11000u);
    std::array<std::uint8_t, wav::kHeaderSize> raw{};
    std::copy_n(bytes.begin(), raw.size(), raw.begin());
    // On the real clock a measuring window ends when the host next runs the
    // program, so a busy host measures a little high; the virtual clock's
    // tests hold the rate to 0.05%.
    const double true_rate = 3579545.0 / 323;
    EXPECT_NEAR(test_support::decode_wav_header(raw).sample_rate, true_rate, true_rate * 0.01);
    // Every sample once, in order: the recording is one piece of the input.
    EXPECT_NE(input.find(bytes.substr(44)), std::string::npos);
}

// A named device that does not open refuses the run before the program
// starts: one line, exit code 2, no output and no file.
TEST(MurlekHostCapture, ANamedDeviceThatDoesNotOpenRefusesTheRun)
{
    TempDir dir;
    write_alsa_config(dir);
    for (const char* variable : {"VPC_DAC_IN", "VPC_DAC_OUT"}) {
        test_support::ProcessOptions options;
        options.args = {"/N", "take"};
        options.cwd = dir.path();
        options.env = {{"XDG_CONFIG_HOME", dir.file(".config")}, {"HOME", dir.path()}, {"VPC_KEYS", "0.5:x;1:y"},
                       {variable, "host:nosuch"}};
        const ProcessResult r = test_support::run_process(MURLEK_BINARY, options);
        EXPECT_EQ(r.exit_code, 2) << variable;
        EXPECT_EQ(r.out, "") << variable;
        EXPECT_EQ(r.err.rfind(std::string(variable) + ": no ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("cannot open the ALSA device nosuch: "), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(dir.exists("take.wav")) << variable;
    }
}

}  // namespace
