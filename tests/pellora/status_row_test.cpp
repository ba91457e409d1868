// The tester on a terminal taller than its screen, on the real clock: a
// recording shows its time, progress, time left and level on the row below
// the 25 lines, and the row is empty again once the menu is back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/outside_tool.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace {

struct RowStatus {
    int percent;
    double dbfs;
};

// The row as shown: "M:SS  P%  N s left  [bar]  L dBFS", the percentage
// right-aligned, the bar 24 cells of '#' and '-'.
std::optional<RowStatus> parse_status(const std::string& row)
{
    int minutes = 0, seconds = 0, percent = 0, left = 0, used = 0;
    char bar[25] = {};
    double dbfs = 0;
    const int read = std::sscanf(row.c_str(), "%d:%2d %d%%  %d s left  [%24[#-]]  %lf dBFS%n", &minutes, &seconds,
                                 &percent, &left, bar, &dbfs, &used);
    if (read != 6 || static_cast<std::size_t>(used) != row.size() || std::strlen(bar) != 24 || dbfs >= 0)
        return std::nullopt;
    return RowStatus{percent, dbfs};
}

const std::string kSocket = "pellora-status-" + std::to_string(getpid());

// tmux on a server of the test's own, found on the PATH through env.
test_support::ProcessResult tmux(const std::vector<std::string>& args)
{
    test_support::ProcessOptions options;
    options.args = {"tmux", "-L", kSocket};
    options.args.insert(options.args.end(), args.begin(), args.end());
    return test_support::run_process("/usr/bin/env", options);
}

// Row 26 of the pane, counting from 1.
std::string status_row()
{
    std::istringstream pane(tmux({"capture-pane", "-p", "-t", "pellora"}).out);
    std::string line;
    for (int row = 0; row < 26 && std::getline(pane, line); ++row) {
    }
    return line;
}

template <class Check>
bool wait_for(Check check)
{
    for (int i = 0; i < 400; ++i) {
        if (check())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

TEST(PelloraStatusRow, ARecordingShowsItsProgressBelowTheScreen)
{
    REQUIRE_TOOL("tmux");
    test_support::TempDir dir;
    // A tone of half full scale; 15000 bytes at the recording divider 70
    // take three seconds.
    dir.write("run.sh", "VPC_CLOCK=real VPC_DAC_IN=tone:440:64 VPC_DAC_OUT=null '" PELLORA_BINARY "'\n"
                        "exec sleep 60\n");
    struct EndServer {
        ~EndServer() { tmux({"kill-server"}); }
    } end_server;
    const auto started = tmux({"new-session", "-d", "-x", "80", "-y", "30", "-s", "pellora", "-c", dir.path(),
                               "sh " + dir.file("run.sh")});
    ASSERT_EQ(started.exit_code, 0) << started.err;
    const auto pane_has = [](const std::string& text) {
        return tmux({"capture-pane", "-p", "-t", "pellora"}).out.find(text) != std::string::npos;
    };
    ASSERT_TRUE(wait_for([&] { return pane_has("Enter your selection:"); }));
    tmux({"send-keys", "-t", "pellora", "3", "Enter", "15000", "Enter"});
    ASSERT_TRUE(wait_for([&] { return pane_has("Buffer size:  15000"); }));
    tmux({"send-keys", "-t", "pellora", "1", "Enter"});
    ASSERT_TRUE(wait_for([&] { return pane_has("Press return to begin recording."); }));
    tmux({"send-keys", "-t", "pellora", "Enter"});

    std::vector<int> percents;
    const bool shown = wait_for([&] {
        const std::string row = status_row();
        if (const auto status = parse_status(row)) {
            EXPECT_NEAR(status->dbfs, -6.0, 0.3) << row;
            if (percents.empty() || percents.back() != status->percent)
                percents.push_back(status->percent);
        }
        return percents.size() >= 3;
    });
    EXPECT_TRUE(shown) << status_row();
    for (std::size_t i = 1; i < percents.size(); ++i)
        EXPECT_GT(percents[i], percents[i - 1]);
    // The menu again, and nothing left below it.
    EXPECT_TRUE(wait_for([&] { return status_row().empty() && !pane_has("Press return"); })) << status_row();
}

}  // namespace
