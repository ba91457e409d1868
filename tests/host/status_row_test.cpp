// The host's status row: written only while the text screen is shown, below
// it on a terminal with more rows than the screen, else on an empty row.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/host/terminal/terminal.h"
#include "tests/support/terminal_run.h"

namespace {

// On a terminal of `rows` rows, with a screen of this character in every
// cell: the row before and after the screen is shown, each answer written
// as "0" or "1".
std::string status_rows_on(int rows, std::uint8_t character, std::string& output)
{
    test_support::TerminalRunOptions options;
    options.rows = rows;
    test_support::TerminalRun run(
        [character] {
            std::unique_ptr<host::Terminal> terminal = host::Terminal::open();
            std::string answers = terminal->show_status_row("BEFORE") ? "1" : "0";
            std::vector<std::uint8_t> cells(2 * ansi::kTextColumns * ansi::kTextRows, 0x07);
            for (std::size_t at = 0; at < cells.size(); at += 2)
                cells[at] = character;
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

TEST(StatusRow, BelowTheScreenOrOnAnEmptyRow)
{
    std::string tall;
    EXPECT_EQ(status_rows_on(30, 0x07, tall), "01");
    EXPECT_EQ(tall.find("BEFORE"), std::string::npos);
    EXPECT_NE(tall.find("\x1b[26;1H\x1b[0mDURING"), std::string::npos);
    std::string empty;
    EXPECT_EQ(status_rows_on(24, ' ', empty), "01");
    EXPECT_NE(empty.find("\x1b[24;1H\x1b[0mDURING"), std::string::npos);
    std::string full;
    EXPECT_EQ(status_rows_on(25, 0x07, full), "00");
    EXPECT_EQ(full.find("DURING"), std::string::npos);
}

}  // namespace
