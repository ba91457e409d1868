// The tester in a terminal window on the real clock: a transfer shows the
// DAC's direction, divider and rate, its time, progress, time left and
// level on the row below the 25 lines of a taller terminal, or on the last
// row of one of 24, which the screen leaves empty; the row is empty again
// once the menu is back. A window that grows shows the whole screen at once.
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
    std::string dac;  // "play 713  5020.4 Hz"
    int percent;
    double dbfs;
};

// The row as shown: "record|play D  R Hz  M:SS  P%  N s left  [bar]  L dBFS",
// the percentage right-aligned, the bar 16 cells of '#' and '-'.
std::optional<RowStatus> parse_status(const std::string& row)
{
    char direction[8] = {};
    unsigned divider = 0;
    double rate = 0;
    int minutes = 0, seconds = 0, percent = 0, left = 0, used = 0;
    char bar[17] = {};
    double dbfs = 0;
    const int read =
        std::sscanf(row.c_str(), "%7[a-z] %u  %lf Hz  %d:%2d %d%%  %d s left  [%16[#-]]  %lf dBFS%n", direction,
                    &divider, &rate, &minutes, &seconds, &percent, &left, bar, &dbfs, &used);
    if (read != 9 || static_cast<std::size_t>(used) != row.size() || std::strlen(bar) != 16)
        return std::nullopt;
    return RowStatus{row.substr(0, row.find(" Hz") + 3), percent, dbfs};
}

// A row of the pane, counting from 1.
std::string pane_row(const pellora_test::Tmux& tmux, int number)
{
    std::istringstream pane(tmux.pane());
    std::string line;
    for (int row = 0; row < number && std::getline(pane, line); ++row) {
    }
    return line;
}

std::string status_row(const pellora_test::Tmux& tmux) { return pane_row(tmux, 26); }

bool start_tester(pellora_test::Tmux& tmux, const test_support::TempDir& dir, const std::string& settings,
                  int rows = 30)
{
    return tmux.start(dir, settings + " VPC_CLOCK=real VPC_DAC_OUT=null '" PELLORA_BINARY "'\nexec sleep 60\n", 80,
                      rows) &&
           tmux.wait_for_text("Enter your selection:");
}

void send(const pellora_test::Tmux& tmux, const std::vector<std::string>& keys)
{
    std::vector<std::string> args = {"send-keys", "-t", "pellora"};
    args.insert(args.end(), keys.begin(), keys.end());
    tmux.run(args);
}

// The menu again, and nothing left on the status row.
bool back_at_menu(const pellora_test::Tmux& tmux, int status_row_number = 26)
{
    return tmux.wait_for([&] {
        return pane_row(tmux, status_row_number).empty() && tmux.pane().find("Enter your selection:") != std::string::npos &&
               tmux.pane().find("Press return") == std::string::npos;
    });
}

TEST(PelloraStatusRow, ARecordingShowsItsProgressBelowTheScreen)
{
    REQUIRE_TOOL("tmux");
    test_support::TempDir dir;
    // A tone of half full scale; 15000 bytes at the recording divider 70
    // take three seconds.
    pellora_test::Tmux tmux;
    ASSERT_TRUE(start_tester(tmux, dir, "VPC_DAC_IN=tone:440:64")) << tmux.pane();
    send(tmux, {"3", "Enter", "15000", "Enter"});
    ASSERT_TRUE(tmux.wait_for_text("Buffer size:  15000")) << tmux.pane();
    send(tmux, {"1", "Enter"});
    ASSERT_TRUE(tmux.wait_for_text("Press return to begin recording.")) << tmux.pane();
    send(tmux, {"Enter"});

    std::vector<int> percents;
    const bool shown = tmux.wait_for([&] {
        const std::string row = status_row(tmux);
        if (const auto status = parse_status(row)) {
            EXPECT_EQ(status->dac, "record 70  5020.4 Hz");
            EXPECT_NEAR(status->dbfs, -6.0, 0.3) << row;
            if (percents.empty() || percents.back() != status->percent)
                percents.push_back(status->percent);
        }
        return percents.size() >= 3;
    });
    EXPECT_TRUE(shown) << status_row(tmux);
    for (std::size_t i = 1; i < percents.size(); ++i)
        EXPECT_GT(percents[i], percents[i - 1]);
    EXPECT_TRUE(back_at_menu(tmux)) << status_row(tmux);
}

// On a 1000 SL the same recording divider records slower; playing, and
// stepping the playback divider with items 7 and 8, shows each new divider
// with its rate.
TEST(PelloraStatusRow, EachTransferShowsItsDividerAndTheRateTheDacMakesOfIt)
{
    REQUIRE_TOOL("tmux");
    test_support::TempDir dir;
    pellora_test::Tmux tmux;
    ASSERT_TRUE(start_tester(tmux, dir, "VPC_MODEL=sl VPC_DAC_IN=tone:440")) << tmux.pane();
    // 5000 bytes last about a second at these rates.
    send(tmux, {"3", "Enter", "5000", "Enter"});
    ASSERT_TRUE(tmux.wait_for_text("Buffer size:   5000")) << tmux.pane();
    const struct {
        std::vector<std::string> keys;
        const char* dac;
    } steps[] = {
        {{"1", "Enter", "Enter"}, "record 70  4376.0 Hz"},
        {{"2", "Enter"}, "play 713  5020.4 Hz"},
        {{"7", "Enter"}, "play 714  5013.4 Hz"},
        {{"8", "Enter"}, "play 713  5020.4 Hz"},
        {{"8", "Enter"}, "play 712  5027.5 Hz"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.dac);
        send(tmux, step.keys);
        std::string seen;
        EXPECT_TRUE(tmux.wait_for([&] {
            const auto status = parse_status(status_row(tmux));
            if (status)
                seen = status->dac;
            return status.has_value();
        })) << status_row(tmux);
        EXPECT_EQ(seen, step.dac);
        EXPECT_TRUE(back_at_menu(tmux)) << status_row(tmux);
    }
}

// At 80x24 the screen's rows 1 to 24 stay as they are, and the status
// row takes the last, which the screen leaves empty.
TEST(PelloraStatusRow, ATerminalOf24RowsShowsItOnItsEmptyLastRow)
{
    REQUIRE_TOOL("tmux");
    test_support::TempDir dir;
    pellora_test::Tmux tmux;
    ASSERT_TRUE(start_tester(tmux, dir, "VPC_DAC_IN=tone:440:64", 24)) << tmux.pane();
    send(tmux, {"3", "Enter", "15000", "Enter"});
    ASSERT_TRUE(tmux.wait_for_text("Buffer size:  15000")) << tmux.pane();
    send(tmux, {"1", "Enter"});
    ASSERT_TRUE(tmux.wait_for_text("Press return to begin recording.")) << tmux.pane();
    send(tmux, {"Enter"});

    std::vector<int> percents;
    const bool shown = tmux.wait_for([&] {
        if (const auto status = parse_status(pane_row(tmux, 24))) {
            EXPECT_EQ(status->dac, "record 70  5020.4 Hz");
            EXPECT_EQ(pane_row(tmux, 1), "Pellora - DAC divider test program");
            EXPECT_EQ(pane_row(tmux, 15), "Press return to begin recording.") << tmux.pane();
            if (percents.empty() || percents.back() != status->percent)
                percents.push_back(status->percent);
        }
        return percents.size() >= 3;
    });
    EXPECT_TRUE(shown) << tmux.pane();
    for (std::size_t i = 1; i < percents.size(); ++i)
        EXPECT_GT(percents[i], percents[i - 1]);
    EXPECT_TRUE(back_at_menu(tmux, 24)) << tmux.pane();
}

// A window of 10 rows shows the rows around the prompt, not the title; grown
// to 25 rows, it shows the whole screen with no key typed.
TEST(PelloraStatusRow, AGrownWindowShowsTheWholeScreenAtOnce)
{
    REQUIRE_TOOL("tmux");
    test_support::TempDir dir;
    pellora_test::Tmux tmux;
    ASSERT_TRUE(start_tester(tmux, dir, "VPC_DAC_IN=silence", 10)) << tmux.pane();
    EXPECT_EQ(tmux.pane().find("Pellora - DAC divider test program"), std::string::npos) << tmux.pane();

    tmux.run({"resize-window", "-t", "pellora", "-x", "80", "-y", "25"});
    EXPECT_TRUE(tmux.wait_for([&] {
        return pane_row(tmux, 1) == "Pellora - DAC divider test program" &&
               pane_row(tmux, 2) == "Buffer size:  65526    Dividers:  713 (play), 70 (record)" &&
               pane_row(tmux, 14) == "Enter your selection:";
    })) << tmux.pane();
}

}  // namespace
