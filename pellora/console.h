// The tester's console: the text screen through the video BIOS (int 10h)
// and typed lines through the keyboard BIOS (int 16h).
//
// Text is written at the cursor in the colours found under the cursor at
// start; a line feed on the bottom line scrolls the screen up. Lines are
// read with a small editor: characters are echoed, Backspace erases the
// last one, Esc the whole line, Enter ends the line, and every other
// control key (Ctrl-C and Ctrl-Break among them) is ignored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pellora {

inline constexpr std::size_t kMaxLineLength = 126;
inline constexpr std::uint8_t kScreenRows = 25;

class Console {
public:
    // Switches a graphics mode to 80-column colour text, then takes the
    // cursor and the colours found under it.
    static Console open();

    void write(std::string_view text);
    void write_line(std::string_view text);
    // Blanks the screen in the console's colours and puts the cursor at the
    // top left.
    void clear();
    // Reads one typed line and moves to the start of the next screen line.
    std::string read_line();

private:
    Console() = default;
    void put_char(char c);
    // Writes one character at the cursor without moving it.
    void write_cell(char c);
    void line_feed();
    // Scrolls the whole screen up by lines, blanking what comes in; 0
    // blanks all of it.
    void scroll_up(std::uint8_t lines);
    void erase_last_char();
    void move_cursor();

    std::uint8_t m_page = 0;
    std::uint8_t m_columns = 80;
    std::uint8_t m_attribute = 0x07;
    std::uint8_t m_row = 0;
    std::uint8_t m_column = 0;
};

}  // namespace pellora
