// The tester on a terminal taller than its screen, on the real clock: a
// recording shows its time, progress, time left and level on the row below
// the 25 lines, and the row is empty again once the menu is back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/pellora/tmux_window.h"
#include "tests/support/outside_tool.h"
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

// Row 26 of the pane, counting from 1.
std::string status_row(const pellora_test::Tmux& tmux)
{
    std::istringstream pane(tmux.pane());
    std::string line;
    for (int row = 0; row < 26 && std::getline(pane, line); ++row) {
    }
    return line;
}

TEST(PelloraStatusRow, ARecordingShowsItsProgressBelowTheScreen)
{
    REQUIRE_TOOL("tmux");
    test_support::TempDir dir;
    // A tone of half full scale; 15000 bytes at the recording divider 70
    // take three seconds.
    pellora_test::Tmux tmux;
    ASSERT_TRUE(tmux.start(dir,
                           "VPC_CLOCK=real VPC_DAC_IN=tone:440:64 VPC_DAC_OUT=null '" PELLORA_BINARY "'\n"
                           "exec sleep 60\n",
                           80, 30));
    ASSERT_TRUE(tmux.wait_for_text("Enter your selection:")) << tmux.pane();
    tmux.run({"send-keys", "-t", "pellora", "3", "Enter", "15000", "Enter"});
    ASSERT_TRUE(tmux.wait_for_text("Buffer size:  15000")) << tmux.pane();
    tmux.run({"send-keys", "-t", "pellora", "1", "Enter"});
    ASSERT_TRUE(tmux.wait_for_text("Press return to begin recording.")) << tmux.pane();
    tmux.run({"send-keys", "-t", "pellora", "Enter"});

    std::vector<int> percents;
    const bool shown = tmux.wait_for([&] {
        const std::string row = status_row(tmux);
        if (const auto status = parse_status(row)) {
            EXPECT_NEAR(status->dbfs, -6.0, 0.3) << row;
            if (percents.empty() || percents.back() != status->percent)
                percents.push_back(status->percent);
        }
        return percents.size() >= 3;
    });
    EXPECT_TRUE(shown) << status_row(tmux);
    for (std::size_t i = 1; i < percents.size(); ++i)
        EXPECT_GT(percents[i], percents[i - 1]);
    // The menu again, and nothing left below it.
    EXPECT_TRUE(tmux.wait_for([&] {
        return status_row(tmux).empty() && tmux.pane().find("Press return") == std::string::npos;
    })) << status_row(tmux);
}

}  // namespace
