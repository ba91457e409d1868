// --duration=TIME: the host presses the start key at the prompt and the
// stop key once that much has been recorded, so the file is complete and
// holds the duration; the keys count as keys that can come, so a recording
// of more than an hour is not taken for an endless wait.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_header_reader.h"
#include "wav/wav_header.h"

namespace {

using test_support::ProcessOptions;
using test_support::ProcessResult;
using test_support::TempDir;

ProcessResult murlek(const TempDir& dir, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env)
{
    ProcessOptions options;
    options.args = args;
    options.cwd = dir.path();
    options.env = {{"VPC_CLOCK", "virtual"}, {"VPC_DAC_IN", "tone:440"}, {"VPC_DAC_OUT", "null"}};
    for (const auto& [name, value] : env)
        options.env[name] = value;
    return test_support::run_process(MURLEK_BINARY, options);
}

// Seconds of sound in a complete recording, from its header; -1 where the
// header does not agree with the file.
double recorded_seconds(const std::string& file)
{
    std::array<std::uint8_t, wav::kHeaderSize> raw{};
    if (file.size() < raw.size())
        return -1;
    std::copy_n(file.begin(), raw.size(), raw.begin());
    const wav::WavHeader header = test_support::decode_wav_header(raw);
    if (header.data_size != file.size() - wav::kHeaderSize || header.sample_rate == 0)
        return -1;
    return static_cast<double>(header.data_size) / header.sample_rate;
}

TEST(MurlekDuration, TheFileHoldsTheDurationWithin50Milliseconds)
{
    const struct {
        std::vector<std::string> args;
        double seconds;
        const char* clock;
    } cases[] = {
        {{"--duration=2.5", "/5000", "take"}, 2.5, "virtual"},
        {{"--duration=2.5", "/22050", "take"}, 2.5, "virtual"},
        {{"--duration=1.25", "/44100", "take"}, 1.25, "virtual"},
        {{"--duration=0:02", "/11025", "take"}, 2, "virtual"},
        {{"--duration=00:00:01.5", "/11025", "take"}, 1.5, "virtual"},
        {{"--duration=0.4", "/N", "/8000", "take"}, 0.4, "real"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " on the " + c.clock + " clock");
        TempDir dir;
        const ProcessResult r = murlek(dir, c.args, {{"VPC_CLOCK", c.clock}});
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find("Press a key to stop recording.\r\nRecording complete.\r\n"), std::string::npos)
            << r.out;
        EXPECT_NEAR(recorded_seconds(dir.read("take.wav")), c.seconds, 0.05);
    }
}

TEST(MurlekDuration, ARecordingLongerThanAnHourIsNoEndlessWait)
{
    TempDir dir;
    const ProcessResult r = murlek(dir, {"--duration=3700", "/875", "take"}, {});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("Recording complete.\r\n"), std::string::npos) << r.out;
    // The header's rate is the measured one in whole hertz, so over an hour
    // the length as played drifts from machine time by that rounding.
    EXPECT_NEAR(recorded_seconds(dir.read("take.wav")), 3700, 3700 * 0.001);
}

TEST(MurlekDuration, AKeyTypedMeanwhileStillStopsTheRecording)
{
    // Without the measurement the prompt comes at once; a key at 2 s stops
    // the recording long before its 60 seconds.
    TempDir dir;
    const ProcessResult r = murlek(dir, {"--duration=60", "/N", "take"}, {{"VPC_KEYS", "2:q"}});
    EXPECT_EQ(r.exit_code, 0);
    const double seconds = recorded_seconds(dir.read("take.wav"));
    EXPECT_GT(seconds, 1.5);
    EXPECT_LT(seconds, 2.05);
}

TEST(MurlekDuration, AValueOutsideItsFormsIsRefusedBeforeAnythingRuns)
{
    for (const char* value : {"0.05", "86400.5", "1e3", "-1", "", "ten", ".5", "1:75", "1.5:00", "1:2:3:4"}) {
        SCOPED_TRACE(value);
        TempDir dir;
        const ProcessResult r = murlek(dir, {std::string("--duration=") + value, "take"}, {});
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("murlek: bad value for --duration: ", 0), 0u) << r.err;
        EXPECT_FALSE(dir.exists("take.wav"));
    }
    // The refusal gives the forms, and that a field after the first stays
    // below 60.
    TempDir dir_of_75;
    EXPECT_EQ(murlek(dir_of_75, {"--duration=1:75", "take"}, {}).err,
              "murlek: bad value for --duration: \"1:75\" (accepted: 0.1 to 86400 seconds as S, M:S or H:M:S, each "
              "field digits, minutes and seconds below 60, a fraction only on the last)\n");
    // The longest is accepted: the options are read in order, so the help
    // after it answers.
    TempDir dir;
    EXPECT_EQ(murlek(dir, {"--duration=86400", "--help"}, {}).exit_code, 0);
}

}  // namespace
