// Where the 80x25 text screen and the host's status row go on a terminal
// of some number of rows.
//
// A terminal of more than 25 rows shows the whole screen in its top rows
// and the status row on the row below it. A smaller one shows the rows
// around the cursor: the window moves only when the cursor leaves it. The
// status row then takes the lowest row of the window that shows nothing of
// the screen (only blanks on black) and is not the cursor's row, so that it
// never hides the screen's text nor the place where the next text is
// typed; where every row of the window is in use, there is none.
#pragma once

#include <bitset>
#include <cstdint>

namespace ansi {

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;

// For each row of the screen, whether it shows anything: a character other
// than a blank, or a background other than black.
using RowsInUse = std::bitset<kTextRows>;

RowsInUse rows_in_use(const std::uint8_t* cells);

struct TerminalLayout {
    int top_row = 0;      // the screen row on the terminal's first row
    int shown_rows = kTextRows;
    int status_row = -1;  // the terminal row of the status row, -1 where none fits
};

// terminal_rows: the terminal's height; top_row: the screen row that was on
// its first row until now; cursor_row: the screen's cursor, outside 0..24
// where it is off the screen.
TerminalLayout lay_out(int terminal_rows, int top_row, int cursor_row, const RowsInUse& in_use);

}  // namespace ansi
