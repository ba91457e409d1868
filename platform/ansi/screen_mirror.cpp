/*
 * Turns character and attribute cells into UTF-8 text and escape sequences, sending only what
 * differs from the last update. update() picks the window through lay_out, compares the cells with
 * m_shown, draws the differences through a Pen, then places the cursor and keeps the new state.
 * status_row() works from that kept state, so update() must come first, and it notes in
 * m_status_row a screen row it covered so that the next update() redraws it. screen_text() needs
 * no mirror and keeps nothing.
 */
#include "platform/ansi/screen_mirror.h"

#include <algorithm>
#include <array>

namespace ansi {

namespace {

// Two bytes a cell: 2 * 80 * 25 = 4000, the size every cells argument of update() must have.
constexpr std::size_t kCellBytes = 2 * kTextColumns * kTextRows;

// The glyphs of code page 437 outside printable ASCII: 00h-1Fh, then 7Fh-FFh.
constexpr std::array<char16_t, 32> kLowGlyphs{
    u' ',    u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC'};
// Indexed by character - 7Fh, so 7Fh takes entry 0 and FFh entry 128, the last.
constexpr std::array<char16_t, 129> kHighGlyphs{
    u'\u2302',
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7',
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5',
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9',
    u'\u00FF', u'\u00D6', u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192',
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA',
    u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB',
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556',
    u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C', u'\u255B', u'\u2510',
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E', u'\u255F',
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B',
    u'\u256A', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580',
    u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4',
    u'\u03A6', u'\u0398', u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229',
    u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7', u'\u2248',
    u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F', u'\u00B2', u'\u25A0', u'\u00A0'};

// Adapter colour number (bit 0 blue, 1 green, 2 red) to ANSI (bit 0 red,
// 1 green, 2 blue).
constexpr std::array<int, 8> kAnsiColour{0, 4, 2, 6, 1, 5, 3, 7};

// One to three bytes are enough, since the tables hold no surrogates. For example 2588h gives E2h
// (top 4 bits), 96h (middle 6) and 88h (low 6).
void append_utf8(std::string& out, char16_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Takes positions counted from 0, while the terminal counts from 1: row 0, column 0 becomes ESC [
// 1 ; 1 H.
void move_to(std::string& out, int row, int column)
{
    out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
}

// Writes cells one at a time, moving the terminal's cursor and changing
// colours only where it must.
struct Pen {
    int at_row = -1;  // where the terminal's cursor is after our output,
    int at_column = -1;  // -1: not known
    // No cell attribute is -1, so the first cell put by a new Pen always sets its colours.
    int attribute = -1;

    void put(std::string& out, int row, int column, int columns, const std::uint8_t* cell)
    {
        // Cells that follow each other on a row need no move; a gap left by skipped cells does.
        if (row != at_row || column != at_column)
            move_to(out, row, column);
        if (cell[1] != attribute) {
            attribute = cell[1];
            out += ansi_attribute(cell[1]);
        }
        out += cp437_to_utf8(cell[0]);
        at_row = row;
        // The last column does not move on (automatic wrap is off).
        at_column = column + 1 < columns ? column + 1 : -1;
    }
};

}  // namespace

// Control codes come out as glyphs, never as themselves, so a cell holding 1Bh cannot start an
// escape sequence on the terminal.
std::string cp437_to_utf8(std::uint8_t character)
{
    std::string out;
    if (character < 0x20)
        append_utf8(out, kLowGlyphs[character]);
    else if (character < 0x7F)
        out += static_cast<char>(character);
    else
        append_utf8(out, kHighGlyphs[character - 0x7F]);
    return out;
}

// The leading 0 resets first, so blink or brightness from the attribute before does not linger.
// Attribute 1Eh: foreground 6 maps to 3, bright makes it 93, background 1 maps to 4 and gives 44,
// so the result is ESC [ 0 ; 93 ; 44 m.
std::string ansi_attribute(std::uint8_t attribute)
{
    const int foreground = kAnsiColour[attribute & 7] + ((attribute & 0x08) != 0 ? 90 : 30);
    const int background = kAnsiColour[attribute >> 4 & 7] + 40;
    std::string out = "\x1b[0;" + std::to_string(foreground) + ';' + std::to_string(background);
    if ((attribute & 0x80) != 0)
        out += ";5";
    return out + 'm';
}

// m_terminal_rows is not cut to 25 as m_rows is, because lay_out must see that a taller terminal
// has a row free below the screen.
ScreenMirror::ScreenMirror(int rows, int columns)
    : m_terminal_rows(std::max(rows, 1)),
      m_rows(std::clamp(rows, 1, kTextRows)),
      m_columns(std::clamp(columns, 1, kTextColumns))
{
}

std::string ScreenMirror::update(const std::uint8_t* cells, int cursor_row, int cursor_column)
{
    // The window follows the cursor alone; which rows are in use only places the status row.
    const int top_row = lay_out(m_terminal_rows, m_top_row, cursor_row, {}).top_row;
    // True when nothing on the terminal can be reused: before anything was shown, or when the
    // window's top row changed and every cell belongs elsewhere.
    const bool first = m_shown.empty() || top_row != m_top_row;
    std::string out;
    if (!m_shown.empty() && first)
        out += "\x1b[?25l\x1b[0m\x1b[2J";  // the window moved: all of it anew
    m_top_row = top_row;
    Pen pen;
    for (int row = 0; row < m_rows; ++row) {
        // A status row over this row hid what the terminal showed there.
        const bool row_unknown = first || row == m_status_row;
        for (int column = 0; column < m_columns; ++column) {
            // Cells are addressed by screen row, not terminal row: with top_row 5, row 2 and
            // column 3 the offset is 2 * (7 * 80 + 3) = 1126.
            const std::size_t at = 2 * static_cast<std::size_t>((top_row + row) * kTextColumns + column);
            if (!row_unknown && m_shown[at] == cells[at] && m_shown[at + 1] == cells[at + 1])
                continue;
            // Only the first changed cell finds out empty, so the cursor is hidden once, and not
            // at all when no cell changed.
            if (out.empty())
                out += "\x1b[?25l";  // no cursor flying over the screen while it is drawn
            pen.put(out, row, column, m_columns, cells + at);
        }
    }
    const bool cursor_moved = cursor_row != m_cursor_row || cursor_column != m_cursor_column;
    // Drawing hides the cursor and leaves it after the last cell, so it must be placed again even
    // when the screen's own cursor stood still.
    if (!out.empty() || cursor_moved) {
        if (cursor_row >= top_row && cursor_row < top_row + m_rows && cursor_column >= 0 &&
            cursor_column < m_columns) {
            move_to(out, cursor_row - top_row, cursor_column);
            out += "\x1b[?25h";
        } else {
            out += "\x1b[?25l";
        }
    }
    // The whole screen is kept, not just the window, as status_row() looks for rows in use in it.
    m_shown.assign(cells, cells + kCellBytes);
    m_cursor_row = cursor_row;
    m_cursor_column = cursor_column;
    // A row the status text covered has been redrawn in full by now.
    m_status_row = -1;
    return out;
}

std::optional<std::string> ScreenMirror::status_row(const std::string& text)
{
    if (m_shown.empty())
        return std::nullopt;
    // Unlike in update(), the rows in use matter here, as they decide which row is free. The cells
    // and cursor are those of the last update, so the window comes out the same.
    const int row = lay_out(m_terminal_rows, m_top_row, m_cursor_row, rows_in_use(m_shown.data())).status_row;
    if (row < 0)
        return std::nullopt;
    // Save the cursor (position and colours), write, restore.
    std::string out = "\x1b" "7";
    // Only a row over the screen has cells to give back. Below the screen an empty text takes the
    // other branch, where ESC [ K alone clears the line.
    if (text.empty() && row < m_rows) {
        append_row(out, row);
        m_status_row = -1;
    } else {
        move_to(out, row, 0);
        out += "\x1b[0m" + text + "\x1b[K";
        // Remembered only when it lies over the screen; a row below it hides no cells.
        m_status_row = row < m_rows ? row : -1;
    }
    return out + "\x1b" "8";
}

void ScreenMirror::append_row(std::string& out, int terminal_row) const
{
    // A fresh Pen knows neither position nor colours, so it sends both before the first cell,
    // whatever the status text left behind.
    Pen pen;
    const std::size_t start = 2 * static_cast<std::size_t>((m_top_row + terminal_row) * kTextColumns);
    for (int column = 0; column < m_columns; ++column)
        pen.put(out, terminal_row, column, m_columns, m_shown.data() + start + 2 * column);
}

// Attributes are ignored, so text in any colour counts. A zero character is a blank too: trimmed
// at the end of a row, written as a space inside it.
std::string screen_text(const std::uint8_t* cells)
{
    std::vector<std::string> rows;
    // A count of rows rather than an index: 0 when the whole screen is blank, which gives an empty
    // string.
    std::size_t last_used = 0;
    for (int row = 0; row < kTextRows; ++row) {
        const std::uint8_t* line = cells + row * kTextColumns * 2;
        int length = kTextColumns;
        while (length > 0 && (line[(length - 1) * 2] == ' ' || line[(length - 1) * 2] == 0))
            --length;
        std::string text;
        for (int column = 0; column < length; ++column)
            text += cp437_to_utf8(line[column * 2]);
        rows.push_back(text);
        if (length > 0)
            last_used = rows.size();
    }
    std::string out;
    // Blank rows above the last used one stay as empty lines; those below it are dropped.
    for (std::size_t i = 0; i < last_used; ++i)
        out += rows[i] + "\n";
    return out;
}

}  // namespace ansi
