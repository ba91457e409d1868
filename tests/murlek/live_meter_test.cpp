// The live status line while the recorder records on the real clock: on
// standard error where that is a terminal, and nowhere else.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <future>
#include <iterator>
#include <optional>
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

// One status line as shown: "\rM:SS  N bytes  [bar]  L dBFS\x1b[K", the bar
// 24 cells of '#' and '-', L a level such as -6.0 or -inf.
struct ShownStatus {
    std::size_t length;
    Status status;
};

std::optional<ShownStatus> status_at(const std::string& terminal, std::size_t at)
{
    const std::string end_mark = " dBFS\x1b[K";
    const std::size_t end = terminal.find(end_mark, at);
    if (terminal[at] != '\r' || end == std::string::npos)
        return std::nullopt;
    const std::string text = terminal.substr(at + 1, end - at - 1);
    int minutes = 0, seconds = 0;
    unsigned long bytes = 0;
    char bar[25] = {}, level[16] = {};
    if (text.find('\r') != std::string::npos ||
        std::sscanf(text.c_str(), "%d:%2d  %lu bytes  [%24[#-]]  %15s", &minutes, &seconds, &bytes, bar, level) != 5)
        return std::nullopt;
    // Printed again from what was read, it must be the same text: this
    // holds the blanks and the digits of the seconds to their places.
    char again[96];
    std::snprintf(again, sizeof again, "%d:%02d  %lu bytes  [%s]  %s", minutes, seconds, bytes, bar, level);
    if (text != again || std::strlen(bar) != 24)
        return std::nullopt;
    const double dbfs = std::strcmp(level, "-inf") == 0 ? -1000.0 : std::stod(level);
    return ShownStatus{end + end_mark.size() - at, {minutes * 60 + seconds, bytes, dbfs}};
}

std::vector<Status> statuses(const std::string& terminal)
{
    std::vector<Status> found;
    for (std::size_t at = terminal.find('\r'); at != std::string::npos; at = terminal.find('\r', at + 1)) {
        if (const auto shown = status_at(terminal, at))
            found.push_back(shown->status);
    }
    return found;
}

std::string without_statuses(const std::string& terminal)
{
    std::string rest;
    for (std::size_t at = 0; at < terminal.size();) {
        if (const auto shown = status_at(terminal, at)) {
            at += shown->length;
        } else {
            rest += terminal[at];
            ++at;
        }
    }
    return rest;
}

// The recording runs from the first key to the second.
ProcessResult record(const TempDir& dir, std::vector<std::string> args, const std::string& clock, bool on_terminal,
                     bool stdout_on_terminal = false, const std::string& keys = "0.3:x;2.8:y")
{
    ProcessOptions options;
    options.args = std::move(args);
    options.cwd = dir.path();
    // A tone of half full scale: its peak is -6 dBFS.
    options.env = {{"VPC_CLOCK", clock}, {"VPC_DAC_IN", "tone:440:64"}, {"VPC_DAC_OUT", "null"},
                   {"VPC_KEYS", keys}};
    options.stderr_on_terminal = on_terminal;
    options.stdout_on_terminal = stdout_on_terminal;
    return test_support::run_process(MURLEK_BINARY, options);
}

// Standard output on the same terminal: each of the program's lines comes
// after the status was cleared, and without the status lines and their
// clearing the terminal holds exactly the program's lines (the terminal
// turns each line end into CR LF).
TEST(MurlekLiveMeter, ShowsTimeBytesAndLevelOnATerminalAndClearsThemAway)
{
    TempDir dir;
    const ProcessResult r = record(dir, {"/N", "/22050", "take"}, "real", true, true);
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
    EXPECT_GE(shown.back().bytes, 32768u);  // the first buffer was stored after 1.5 s
    EXPECT_LE(shown.back().bytes, file_bytes);
    for (const Status& status : shown)
        EXPECT_NEAR(status.dbfs, -6.0, 0.3);

    const std::string statuses_removed = without_statuses(r.terminal);
    EXPECT_EQ(statuses_removed.find("dBFS"), std::string::npos);
    std::string program_lines;
    for (std::size_t at = 0, clear; at < statuses_removed.size(); at = clear + std::string(kClearLine).size()) {
        clear = statuses_removed.find(kClearLine, at);
        if (clear == std::string::npos)
            clear = statuses_removed.size();
        program_lines += statuses_removed.substr(at, clear - at);
    }
    EXPECT_EQ(program_lines, "Sampling rate not adjusted.\r\r\n"
                             "Recording RIFF WAVE file at 22050Hz.\r\r\n"
                             "Press a key to begin recording.\r\r\n"
                             "Press a key to stop recording.\r\r\n"
                             "Recording complete.\r\r\n");
    // One clear, between the last status and the program's last line.
    EXPECT_EQ(statuses_removed.size(), program_lines.size() + std::string(kClearLine).size()) << statuses_removed;
}

// Standard output holds the same bytes with and without the meter; where
// standard error is no terminal, or the clock is virtual, or --quiet is
// given, no status is shown at all. The recordings on the real clock run
// side by side, each in a folder of its own, and last a second: the meter
// shows five times a second.
TEST(MurlekLiveMeter, LeavesStandardOutputAsItIsAndShowsNothingElsewhere)
{
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* clock;
        bool on_terminal;
    } cases[] = {
        {"shown", {"/N", "take"}, "real", true},
        {"standard error redirected", {"/N", "take"}, "real", false},
        {"--quiet", {"--quiet", "/N", "take"}, "real", true},
        {"virtual clock", {"/N", "take"}, "virtual", true},
    };
    std::vector<TempDir> dirs(std::size(cases));
    std::vector<std::future<ProcessResult>> runs;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        runs.push_back(std::async(std::launch::async, [&, i] {
            return record(dirs[i], cases[i].args, cases[i].clock, cases[i].on_terminal, false, "0.2:x;1.2:y");
        }));
    }
    std::vector<ProcessResult> results;
    for (std::future<ProcessResult>& run : runs)
        results.push_back(run.get());

    const ProcessResult& shown = results[0];
    ASSERT_EQ(shown.exit_code, 0) << shown.err;
    ASSERT_FALSE(statuses(shown.terminal).empty());
    for (std::size_t i = 1; i < std::size(cases); ++i) {
        const ProcessResult& r = results[i];
        ASSERT_EQ(r.exit_code, 0) << cases[i].name << ": " << r.err;
        EXPECT_EQ(r.out, shown.out) << cases[i].name;
        EXPECT_EQ(r.err, "") << cases[i].name;
        EXPECT_EQ(r.terminal, "") << cases[i].name;
    }
}

}  // namespace
