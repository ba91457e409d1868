// The built tester as a black box: settings in the environment, scripted
// keys, the played sound as a WAV file, TESTSND.UB and the screen dump.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_header_reader.h"
#include "wav/wav_header.h"

namespace {

// The tests start the built program in a temporary directory, steer it through environment
// variables and judge it by its exit code, its standard output and the files it leaves behind.
// run_pellora supplies defaults for what a test does not set, and dumped_screens and read_wav turn
// the resulting files back into screens and samples. These files live in the test's TempDir, so it
// has to outlast the reading. The two rate functions below share this clock and give the expected
// pitch of a recording that is played back at another rate.
constexpr double kDacClockHz = 3579545.0;

// Divider 600 gives 3579545 / 600, about 5965.9 Hz.
double play_rate(int divider) { return kDacClockHz / divider; }
// One step of the recording divider counts as ten clocks, on top of a fixed 13. Divider 70 gives
// 10 * 70 + 13 = 713 clocks, about 5020.4 Hz, which is the same rate as playback divider 713.
double record_rate_tl(int divider) { return kDacClockHz / (10.0 * divider + 13.0); }

test_support::ProcessResult run_pellora(const test_support::TempDir& dir, std::map<std::string, std::string> env)
{
    // emplace leaves an existing key alone, so whatever the caller put into env wins over these
    // defaults.
    env.emplace("VPC_CLOCK", "virtual");
    env.emplace("VPC_DAC_IN", "silence");
    env.emplace("VPC_DAC_OUT", "null");
    env.emplace("VPC_SCREEN_DUMP", dir.file("screens.txt"));
    test_support::ProcessOptions options;
    options.env = env;
    options.cwd = dir.path();
    return test_support::run_process(PELLORA_BINARY, options);
}

// The screens of the dump, each its 25 lines ending in LF.
std::vector<std::string> dumped_screens(const test_support::TempDir& dir)
{
    std::vector<std::string> screens;
    const std::string dump = dir.exists("screens.txt") ? dir.read("screens.txt") : "";
    std::size_t start = 0;
    // A screen counts only once its closing form feed and line feed are found. The next search
    // starts two bytes further on, past that pair, and text after the last pair is left out.
    for (std::size_t end; (end = dump.find("\f\n", start)) != std::string::npos; start = end + 2)
        screens.push_back(dump.substr(start, end - start));
    return screens;
}

bool some_screen_has_line(const std::vector<std::string>& screens, const std::string& line)
{
    // The line feeds around the text make it match a whole row and not part of one. The one put
    // before the screen lets its first row match too.
    for (const std::string& screen : screens)
        if (("\n" + screen).find("\n" + line + "\n") != std::string::npos)
            return true;
    return false;
}

struct PlayedSound {
    wav::WavHeader header;
    std::string samples;
};

PlayedSound read_wav(const std::string& path)
{
    const std::string bytes = test_support::read_file(path);
    std::array<std::uint8_t, wav::kHeaderSize> head{};
    // A file shorter than a header leaves head all zero and yields no samples.
    if (bytes.size() >= head.size())
        std::copy_n(bytes.begin(), head.size(), head.begin());
    return {test_support::decode_wav_header(head), bytes.size() > head.size() ? bytes.substr(head.size()) : ""};
}

// The tone's frequency from its rising passes through the middle, with a
// margin against noise, at the given rate.
double measured_frequency(const std::string& samples, double rate_hz)
{
    // Two thresholds keep noise from being counted: after a rise above 90h the signal must fall
    // below 70h before another rise counts, so wobbling around 80h adds nothing. Because low
    // starts out true, a signal that begins above 90h counts as one rise. The rises are then
    // divided by the duration, which is the sample count over the rate.
    int rises = 0;
    bool low = true;
    for (const char c : samples) {
        const auto value = static_cast<std::uint8_t>(c);
        if (low && value > 0x90) {
            ++rises;
            low = false;
        } else if (!low && value < 0x70) {
            low = true;
        }
    }
    return rises * rate_hz / static_cast<double>(samples.size());
}

TEST(PelloraProgram, RefusesWithoutAUsableDacAtOnce)
{
    for (const char* model : {"at", "shim"}) {
        test_support::TempDir dir;
        const auto result = run_pellora(dir, {{"VPC_MODEL", model}, {"VPC_KEYS", "0:9\\r"}});
        EXPECT_EQ(result.exit_code, 0) << model << result.err;
        EXPECT_TRUE(dumped_screens(dir).empty()) << model << ": it never waits for a key";
        // Without a terminal the screen it leaves is written to standard
        // output when it ends, so the refusal can be read.
        EXPECT_EQ(result.out, "This program requires a Tandy DAC.\n") << model;
    }
}

TEST(PelloraProgram, PlaysTheRecordingAtThePlaybackRate)
{
    test_support::TempDir dir;
    const int record_divider = 70, play_divider = 600;
    // The keys record, set the playback divider to 600, play, write the buffer to disk and halt.
    // The recording divider is left at its starting value of 70.
    const auto result = run_pellora(dir, {{"VPC_DAC_IN", "tone:1000"},
                                          {"VPC_DAC_OUT", "wav:" + dir.file("played.wav")},
                                          {"VPC_KEYS", "0:1\\r\\r4\\r600\\r2\\r6\\r9\\r"}});
    ASSERT_EQ(result.exit_code, 0) << result.err;

    const std::string saved = dir.read("TESTSND.UB");
    const PlayedSound played = read_wav(dir.file("played.wav"));
    // 65526 is the buffer size the menu shows at the start, so the recording fills the whole
    // buffer.
    EXPECT_EQ(saved.size(), 65526u);
    EXPECT_EQ(played.samples, saved) << "exactly the recorded bytes are played";
    EXPECT_NEAR(played.header.sample_rate, play_rate(play_divider), 1.0);

    // The tone is recorded at about 5020.4 Hz and played at about 5965.9 Hz, so its pitch rises by
    // that ratio, from 1000 Hz to about 1188 Hz. The tolerance of half a percent is about 6 Hz.
    const double expected = 1000.0 * play_rate(play_divider) / record_rate_tl(record_divider);
    EXPECT_NEAR(measured_frequency(played.samples, played.header.sample_rate), expected, expected * 0.005);
}

// A mono 8-bit file whose every frame differs from its neighbours.
std::string ramp_wav()
{
    constexpr std::uint32_t kFrames = 20000;
    wav::WavHeader header = wav::mono_8bit_header(8000);
    wav::set_data_size(header, kFrames);
    const auto head = wav::encode(header);
    std::string bytes(head.begin(), head.end());
    // The value wraps to 0 after 255, so neighbouring frames differ across the wrap as well.
    for (std::uint32_t k = 0; k < kFrames; ++k)
        bytes += static_cast<char>(k & 0xFF);
    return bytes;
}

// A second recording hears the file from its start again, so it holds
// the same bytes as the first one of a run.
TEST(PelloraProgram, EveryRecordingStartsAWavInputFromItsBeginning)
{
    std::string saved[2];
    // Both scripts set the buffer to 1000 bytes and record. The second records once more before it
    // writes the file, so its file holds the later recording.
    const char* keys[2] = {"0:3\r1000\r1\r\r;1:6\r9\r", "0:3\r1000\r1\r\r;1:1\r\r6\r9\r"};
    for (int run = 0; run < 2; ++run) {
        test_support::TempDir dir;
        dir.write("in.wav", ramp_wav());
        const auto result = run_pellora(dir, {{"VPC_DAC_IN", "wav:" + dir.file("in.wav")}, {"VPC_KEYS", keys[run]}});
        ASSERT_EQ(result.exit_code, 0) << result.err;
        saved[run] = dir.read("TESTSND.UB");
    }
    ASSERT_EQ(saved[0].size(), 1000u);
    // The ramp begins with 0, so a first byte of 0 agrees with a recording that starts at the
    // file's first frame.
    EXPECT_EQ(saved[0][0], 0);
    EXPECT_EQ(saved[1], saved[0]);
}

TEST(PelloraProgram, FileErrorsAreReportedAndTheMenuComesBack)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        bool read_only;
        const char* message;
        // The size of TESTSND.UB after the failure: the read-only file keeps its three bytes
        // "old", and the full disk keeps the 1000 bytes that fitted.
        std::size_t file_size;
    };
    const Case cases[] = {
        {"read-only file", {}, true, "Unable to create output file.  Press <enter>", 3},
        {"full disk", {{"VPC_DISK_FREE", "1000"}}, false, "Error writing file.  Press <enter>", 1000},
    };
    for (const Case& c : cases) {
        test_support::TempDir dir;
        if (c.read_only) {
            dir.write("TESTSND.UB", "old");
            ASSERT_EQ(chmod(dir.file("TESTSND.UB").c_str(), 0444), 0);
        }
        auto env = c.env;
        // Selection 6 fails and waits, the lone return answers the message, and 9 halts from the
        // menu that has come back.
        env.emplace("VPC_KEYS", "0:6\\r;1:\\r;2:9\\r");
        const auto result = run_pellora(dir, env);
        EXPECT_EQ(result.exit_code, 0) << c.name << result.err;
        const auto screens = dumped_screens(dir);
        EXPECT_TRUE(some_screen_has_line(screens, "Writing raw sound to file:  TESTSND.UB")) << c.name;
        EXPECT_TRUE(some_screen_has_line(screens, c.message)) << c.name;
        ASSERT_FALSE(screens.empty());
        // The title has 34 characters, which makes 35 with its line feed. It has to open the last
        // dumped screen, where the final selection was typed.
        EXPECT_EQ(screens.back().substr(0, 35), "Pellora - DAC divider test program\n") << c.name;
        EXPECT_EQ(dir.read("TESTSND.UB").size(), c.file_size) << c.name;
    }
}

TEST(PelloraProgram, CtrlCAndCtrlBreakHaveNoEffect)
{
    test_support::TempDir dir;
    // The 9 is typed without its return, so both break keys arrive while the line is still being
    // entered. The return then has to complete an unchanged "9".
    const auto result = run_pellora(dir, {{"VPC_KEYS", "0:9;0.5:^C;1:^Break;1.5:\\r"}});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_TRUE(some_screen_has_line(dumped_screens(dir), "Enter your selection:  9"));
}

}  // namespace
