// The host's status row below the text screen: written only on a terminal
// with more rows than the screen, and only while the screen is shown.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/host/terminal/terminal.h"
#include "tests/support/terminal_run.h"

namespace {

// On a terminal of `rows` rows: the row before and after the screen is
// shown, each answer written as "0" or "1".
std::string status_rows_on(int rows, std::string& output)
{
    test_support::TerminalRunOptions options;
    options.rows = rows;
    test_support::TerminalRun run(
        [] {
            std::unique_ptr<host::Terminal> terminal = host::Terminal::open();
            std::string answers = terminal->show_status_row("BEFORE") ? "1" : "0";
            std::vector<std::uint8_t> cells(2 * ansi::kTextColumns * ansi::kTextRows, 0x07);
            terminal->show_text_screen(cells.data(), 0, 0);
            answers += terminal->show_status_row("DURING") ? "1" : "0";
            terminal.reset();
            answers = "ANSWERS " + answers + "\n";
            return write(STDOUT_FILENO, answers.data(), answers.size()) > 0 ? 0 : 1;
        },
        options);
    run.finish();
    output = run.output();
    const std::size_t at = output.find("ANSWERS ");
    return at == std::string::npos ? "no answer" : output.substr(at + 8, 2);
}

TEST(StatusRow, OnlyBelowAShownScreenOnATallerTerminal)
{
    std::string tall;
    EXPECT_EQ(status_rows_on(30, tall), "01");
    EXPECT_EQ(tall.find("BEFORE"), std::string::npos);
    EXPECT_NE(tall.find("\x1b[26;1H\x1b[0mDURING"), std::string::npos);
    std::string exact;
    EXPECT_EQ(status_rows_on(25, exact), "00");
    EXPECT_EQ(exact.find("DURING"), std::string::npos);
}

}  // namespace
