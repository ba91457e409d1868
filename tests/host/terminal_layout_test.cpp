#include "platform/ansi/terminal_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One character for each screen row from the top: '#' in use, '.' not.
ansi::RowsInUse rows(const std::string& map)
{
    ansi::RowsInUse in_use;
    for (std::size_t row = 0; row < map.size(); ++row)
        in_use[row] = map[row] == '#';
    return in_use;
}

// The tester's menu uses rows 0 to 13 with one empty row (11) and waits on
// row 13; a recording writes its prompt on row 14 and goes on to row 15;
// refused numbers fill the screen down to its last row.
const std::string kMenu = "###########.##...........";
const std::string kRecording = "###########.###..........";
const std::string kFull = "#########################";
const std::string kFullButMenuGap = "###########.#############";

TEST(TerminalLayout, WhereTheScreenAndTheStatusRowGo)
{
    const struct {
        int terminal_rows;
        int top_row;
        int cursor_row;
        const std::string& in_use;
        ansi::TerminalLayout expected;
    } cases[] = {
        // Taller than the screen: all of it, the status row below it.
        {30, 0, 13, kMenu, {0, 25, 25}},
        {26, 0, 24, kFull, {0, 25, 25}},
        // 25 and 24 rows: the bottom row, which the menu leaves empty.
        {25, 0, 13, kMenu, {0, 25, 24}},
        {24, 0, 13, kMenu, {0, 24, 23}},
        {24, 0, 15, kRecording, {0, 24, 23}},
        // The cursor's row stays free for what is typed, also when empty.
        {24, 0, 23, kMenu, {0, 24, 22}},
        // The window follows the cursor down, then up; the status row takes
        // the lowest empty row in it, or none where every row is in use.
        {24, 0, 24, kFull, {1, 24, -1}},
        {24, 0, 24, kFullButMenuGap, {1, 24, 10}},
        {24, 1, 0, kMenu, {0, 24, 23}},
        {24, 1, 5, kFull, {1, 24, -1}},
        // A cursor off the screen leaves the window where it was.
        {24, 1, 25, kMenu, {1, 24, 23}},
        {24, 1, -1, kMenu, {1, 24, 23}},
        // Much smaller terminals keep the same rule.
        {10, 0, 14, kRecording, {5, 10, 6}},
        {10, 0, 20, kMenu, {11, 10, 8}},
        {10, 0, 14, kFull, {5, 10, -1}},
        {1, 0, 13, kMenu, {13, 1, -1}},
        {1, 13, 25, kMenu, {13, 1, -1}},
        {1, 14, 25, kMenu, {14, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.terminal_rows) + " rows, top " + std::to_string(c.top_row) + ", cursor " +
                     std::to_string(c.cursor_row) + ", " + c.in_use);
        const ansi::TerminalLayout got = ansi::lay_out(c.terminal_rows, c.top_row, c.cursor_row, rows(c.in_use));
        EXPECT_EQ(got.top_row, c.expected.top_row);
        EXPECT_EQ(got.shown_rows, c.expected.shown_rows);
        EXPECT_EQ(got.status_row, c.expected.status_row);
    }
}

// A row shows something with a character other than a blank or NUL, or a
// background other than black; blinking or coloured blanks on black do not.
TEST(TerminalLayout, RowsInUse)
{
    std::vector<std::uint8_t> cells(2 * ansi::kTextColumns * ansi::kTextRows);
    for (std::size_t at = 0; at < cells.size(); at += 2) {
        cells[at] = at % 4 == 0 ? ' ' : 0;
        cells[at + 1] = 0x8F;
    }
    const auto cell = [&](int row, int column) { return cells.data() + 2 * (row * ansi::kTextColumns + column); };
    cell(2, 79)[0] = '.';
    cell(7, 0)[1] = 0x10;
    cell(24, 40)[0] = 0xFF;
    EXPECT_EQ(ansi::rows_in_use(cells.data()), rows("..#....#................#"));
}

}  // namespace
