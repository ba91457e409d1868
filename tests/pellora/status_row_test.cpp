// The tester on a terminal taller than its screen, on the real clock: a
// recording shows its time, progress, time left and level on the row below
// the 25 lines, and the row is empty again once the menu is back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/outside_tool.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace {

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

    const std::regex status("(\\d+):(\\d\\d) +(\\d+)%  (\\d+) s left  \\[[#-]{24}\\]  (-[0-9.]+) dBFS");
    std::vector<int> percents;
    std::smatch m;
    const bool shown = wait_for([&] {
        const std::string row = status_row();
        if (std::regex_match(row, m, status)) {
            EXPECT_NEAR(std::stod(m[5]), -6.0, 0.3) << row;
            if (percents.empty() || percents.back() != std::stoi(m[3]))
                percents.push_back(std::stoi(m[3]));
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
