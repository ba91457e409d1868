// The live status line while the recorder records on the real clock: on
// standard error where that is a terminal, and nowhere else.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::ProcessOptions;
using test_support::ProcessResult;
using test_support::TempDir;

constexpr const char* kClearLine = "\r\x1b[K";

struct Status {
    int seconds;
    unsigned long bytes;
    double dbfs;
};

// Every status line shown: "\rM:SS  N bytes  [bar]  L dBFS\x1b[K".
std::vector<Status> statuses(const std::string& terminal)
{
    static const std::regex line("\r(\\d+):(\\d\\d)  (\\d+) bytes  \\[[#-]{24}\\]  (-?[0-9.]+|-inf) dBFS\x1b\\[K");
    std::vector<Status> found;
    for (std::sregex_iterator it(terminal.begin(), terminal.end(), line), end; it != end; ++it) {
        const std::smatch& m = *it;
        found.push_back({std::stoi(m[1]) * 60 + std::stoi(m[2]), std::stoul(m[3]),
                         m[4] == "-inf" ? -1000.0 : std::stod(m[4])});
    }
    return found;
}

ProcessResult record(const TempDir& dir, std::vector<std::string> args, const std::string& clock, bool on_terminal)
{
    ProcessOptions options;
    options.args = std::move(args);
    options.cwd = dir.path();
    // A tone of half full scale: its peak is -6 dBFS.
    options.env = {{"VPC_CLOCK", clock}, {"VPC_DAC_IN", "tone:440:64"}, {"VPC_DAC_OUT", "null"},
                   {"VPC_KEYS", "0.3:x;2.8:y"}};
    options.stderr_on_terminal = on_terminal;
    return test_support::run_process(MURLEK_BINARY, options);
}

TEST(MurlekLiveMeter, ShowsTimeBytesAndLevelOnATerminalAndClearsThemAway)
{
    TempDir dir;
    const ProcessResult r = record(dir, {"/N", "take"}, "real", true);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<Status> shown = statuses(r.terminal);
    // About five a second for the 2.5 s of the recording.
    ASSERT_GE(shown.size(), 8u) << r.terminal;
    EXPECT_LE(shown.size(), 16u);
    EXPECT_EQ(shown.front().seconds, 0);
    EXPECT_EQ(shown.back().seconds, 2);
    const unsigned long file_bytes = static_cast<unsigned long>(dir.read("take.wav").size());
    for (std::size_t i = 1; i < shown.size(); ++i) {
        EXPECT_GE(shown[i].seconds, shown[i - 1].seconds);
        EXPECT_GE(shown[i].bytes, shown[i - 1].bytes);
    }
    EXPECT_LE(shown.back().bytes, file_bytes);
    for (const Status& status : shown)
        EXPECT_NEAR(status.dbfs, -6.0, 0.3);
    // Nothing of the status stays: the terminal ends with it cleared.
    ASSERT_GE(r.terminal.size(), std::string(kClearLine).size());
    EXPECT_EQ(r.terminal.substr(r.terminal.size() - 4), kClearLine);
    EXPECT_EQ(r.terminal.find_first_not_of("\r\x1b[K0123456789:bytes -#[]dBFSinf."), std::string::npos);
}

// Standard output holds the same bytes with and without the meter; where
// standard error is no terminal, or the clock is virtual, or --quiet is
// given, no status is shown at all.
TEST(MurlekLiveMeter, LeavesStandardOutputAsItIsAndShowsNothingElsewhere)
{
    TempDir dir;
    const ProcessResult shown = record(dir, {"/N", "take"}, "real", true);
    ASSERT_EQ(shown.exit_code, 0) << shown.err;
    ASSERT_FALSE(statuses(shown.terminal).empty());
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* clock;
        bool on_terminal;
    } cases[] = {
        {"standard error redirected", {"/N", "take"}, "real", false},
        {"--quiet", {"--quiet", "/N", "take"}, "real", true},
        {"virtual clock", {"/N", "take"}, "virtual", true},
    };
    for (const auto& c : cases) {
        const ProcessResult r = record(dir, c.args, c.clock, c.on_terminal);
        ASSERT_EQ(r.exit_code, 0) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, shown.out) << c.name;
        EXPECT_EQ(r.err, "") << c.name;
        EXPECT_EQ(r.terminal, "") << c.name;
    }
}

}  // namespace
