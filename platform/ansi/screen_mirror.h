// The 80x25 colour text screen as ANSI output for a host terminal.
//
// Cells are character and attribute pairs as in the adapter's memory at
// B800h. Characters are code page 437, written as UTF-8 (the glyphs of the
// control range included). An attribute is foreground in bits 0-3 (bit 3
// bright), background in bits 4-6 and blink in bit 7; the adapter's colour
// order (blue 1, green 2, red 4) is mapped to the terminal's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ansi/terminal_layout.h"

namespace ansi {

std::string cp437_to_utf8(std::uint8_t character);
// A complete SGR sequence that sets this attribute's colours.
std::string ansi_attribute(std::uint8_t attribute);

// The screen's characters as plain lines ending in "\n": every row down to
// the last one that holds more than blanks, each without its trailing
// blanks. What a program left on its screen, for the host's own screen.
std::string screen_text(const std::uint8_t* cells);

// Remembers what the terminal shows and writes only what changes. A
// terminal smaller than the screen shows the part of it that fits: the
// left columns, and the rows around the cursor (the window moves only when
// the cursor leaves it, and the screen is drawn whole again when it does).
// A line of the host's own, the status row, goes where terminal_layout.h
// finds room for it.
class ScreenMirror {
public:
    // rows and columns: the terminal's size; a larger terminal shows the
    // screen in its top left corner.
    explicit ScreenMirror(int rows = kTextRows, int columns = kTextColumns);

    // Whether the terminal shows only part of the screen.
    bool cut() const { return m_rows < kTextRows || m_columns < kTextColumns; }

    // The bytes that take the terminal from what it showed to these cells
    // and this cursor (hidden when outside what is shown); everything the
    // first time. Empty when nothing changed.
    std::string update(const std::uint8_t* cells, int cursor_row, int cursor_column);

    // The bytes that write the status row in plain colours (text empty:
    // take it away, giving its row back to the screen where it stood on
    // one), leaving the cursor and the colours where they were; none where
    // the terminal has no room for it, or before the first update. The
    // next update draws a screen row that the status row covered anew.
    std::optional<std::string> status_row(const std::string& text);

private:
    // Writes the screen's cells of one terminal row as last shown.
    void append_row(std::string& out, int terminal_row) const;

    int m_terminal_rows;
    int m_rows;
    int m_columns;
    int m_status_row = -1;  // the terminal row of a status row over the screen
    int m_top_row = 0;  // the screen row on the terminal's first row
    std::vector<std::uint8_t> m_shown;  // empty until the first update
    int m_cursor_row = -1;
    int m_cursor_column = -1;
};

}  // namespace ansi
