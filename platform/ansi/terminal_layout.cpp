/*
 * Finds which screen rows show something, and from that, the terminal's height and the cursor
 * works out the window and the status row. Nothing is kept between calls: the caller passes the
 * previous top row back in.
 */
#include "platform/ansi/terminal_layout.h"

#include <algorithm>

namespace ansi {

namespace {

constexpr std::uint8_t kBackgroundBits = 0x70;

bool shows_nothing(std::uint8_t character, std::uint8_t attribute)
{
    // The foreground does not matter, as a blank shows only its background.
    return (character == ' ' || character == 0) && (attribute & kBackgroundBits) == 0;
}

}  // namespace

RowsInUse rows_in_use(const std::uint8_t* cells)
{
    RowsInUse in_use;
    for (int row = 0; row < kTextRows; ++row) {
        const std::uint8_t* line = cells + 2 * row * kTextColumns;
        for (int column = 0; column < kTextColumns && !in_use[row]; ++column)
            in_use[row] = !shows_nothing(line[2 * column], line[2 * column + 1]);
    }
    return in_use;
}

TerminalLayout lay_out(int terminal_rows, int top_row, int cursor_row, const RowsInUse& in_use)
{
    TerminalLayout layout;
    layout.shown_rows = std::clamp(terminal_rows, 1, kTextRows);
    layout.top_row = std::clamp(top_row, 0, kTextRows - layout.shown_rows);
    if (cursor_row >= 0 && cursor_row < kTextRows) {
        // Moves just far enough: with 10 rows, top row 0 and the cursor on 12, the top becomes 12
        // - 10 + 1 = 3.
        if (cursor_row < layout.top_row)
            layout.top_row = cursor_row;
        else if (cursor_row >= layout.top_row + layout.shown_rows)
            layout.top_row = cursor_row - layout.shown_rows + 1;
    }
    if (terminal_rows > kTextRows) {
        layout.status_row = kTextRows;
        return layout;
    }
    // Searches upwards; status_row stays -1 if no row is free.
    for (int row = layout.shown_rows - 1; row >= 0; --row) {
        const int screen_row = layout.top_row + row;
        if (!in_use[screen_row] && screen_row != cursor_row) {
            layout.status_row = row;
            break;
        }
    }
    return layout;
}

}  // namespace ansi
