/*
 * Keeps its own copy of the cursor row and column and sends it to the video BIOS when a cell is
 * written or a write ends. write feeds characters to put_char, which draws a cell or moves the
 * copy, and read_line echoes typed keys through the same path. The BIOS is asked for the cursor
 * position once, in open, so a cursor moved by other code during the run is not noticed.
 */
#include "pellora/console.h"

#include "platform/pc/cpu.h"
#include "platform/pc/interrupt_vectors.h"

namespace pellora {

namespace {

constexpr std::uint8_t kSetMode = 0x00;
constexpr std::uint8_t kSetCursor = 0x02;
constexpr std::uint8_t kReadCursor = 0x03;
constexpr std::uint8_t kScrollUp = 0x06;
constexpr std::uint8_t kReadCell = 0x08;
constexpr std::uint8_t kWriteCell = 0x09;
constexpr std::uint8_t kGetMode = 0x0F;
constexpr std::uint8_t kColourText80 = 0x03;
constexpr std::uint8_t kReadKey = 0x00;

constexpr char kEnter = '\r';
constexpr char kBackspace = '\b';
constexpr char kEscape = '\x1B';
constexpr char kDelete = '\x7F';

// Modes 0-3 and 7 are the text modes; every other mode is graphics.
bool is_text_mode(std::uint8_t mode) { return mode <= 3 || mode == 7; }

// Takes the registers by value: the caller's set stays as it was, and the BIOS's answer comes back
// as the result.
pc::Regs video(std::uint8_t function, pc::Regs regs = {})
{
    regs.set_ah(function);
    pc::int86(pc::kVideoVector, regs);
    return regs;
}

}  // namespace

Console Console::open()
{
    pc::Regs mode = video(kGetMode);
    if (!is_text_mode(mode.al())) {
        pc::Regs set;
        set.set_al(kColourText80);
        video(kSetMode, set);
        // The mode is read again because the column count and page below must describe the new
        // mode.
        mode = video(kGetMode);
    }
    Console console;
    console.m_columns = mode.ah();
    console.m_page = mode.bh();

    pc::Regs page;
    page.set_bh(console.m_page);
    const pc::Regs cursor = video(kReadCursor, page);
    // A row past the last line is held at the bottom line, 24, while a column past the width goes
    // back to 0.
    console.m_row = cursor.dh() < kScreenRows ? cursor.dh() : kScreenRows - 1;
    console.m_column = cursor.dl() < console.m_columns ? cursor.dl() : 0;
    console.m_attribute = video(kReadCell, page).ah();
    return console;
}

void Console::write(std::string_view text)
{
    for (const char c : text)
        put_char(c);
    // CR and LF change only the stored position, so after text ending in a line end the visible
    // cursor would lag behind without this call.
    move_cursor();
}

void Console::write_line(std::string_view text)
{
    write(text);
    write("\r\n");
}

void Console::clear()
{
    scroll_up(0);
    m_row = 0;
    m_column = 0;
    move_cursor();
}

std::string Console::read_line()
{
    std::string line;
    while (true) {
        pc::Regs key;
        key.set_ah(kReadKey);
        pc::int86(pc::kKeyboardVector, key);
        const char c = static_cast<char>(key.al());
        if (c == kEnter) {
            write("\r\n");
            return line;
        }
        if (c == kBackspace) {
            if (!line.empty()) {
                // An empty line ignores Backspace, so the prompt in front of the typed text cannot
                // be erased.
                line.pop_back();
                erase_last_char();
            }
        } else if (c == kEscape) {
            for (; !line.empty(); line.pop_back())
                erase_last_char();
        } else if (static_cast<unsigned char>(c) >= 0x20 && c != kDelete && line.size() < kMaxLineLength) {
            // Keys without a character give 0 and fall below 20h. The unsigned comparison lets
            // codes from 80h up through, and a 127th character is dropped without an echo.
            line += c;
            write(std::string_view(&c, 1));
        }
    }
}

void Console::put_char(char c)
{
    if (c == '\r') {
        m_column = 0;
        return;
    }
    if (c == '\n') {
        line_feed();
        return;
    }
    write_cell(c);
    // The wrap comes at once: with 80 columns, a character in column 79 leaves the position at
    // column 0 of the next line.
    if (++m_column == m_columns) {
        m_column = 0;
        line_feed();
    }
}

void Console::line_feed()
{
    if (m_row + 1 < kScreenRows) {
        ++m_row;
        return;
    }
    scroll_up(1);
}

void Console::erase_last_char()
{
    // At column 0 the last character sits at the end of the row above. This also holds after a
    // wrap on the bottom line, since the scroll moved that character up to row 23.
    if (m_column > 0) {
        --m_column;
    } else if (m_row > 0) {
        --m_row;
        m_column = static_cast<std::uint8_t>(m_columns - 1);
    }
    write_cell(' ');
}

void Console::scroll_up(std::uint8_t lines)
{
    pc::Regs window;
    window.set_al(lines);
    window.set_bh(m_attribute);
    window.cx = 0;
    window.set_dh(kScreenRows - 1);
    window.set_dl(static_cast<std::uint8_t>(m_columns - 1));
    video(kScrollUp, window);
}

void Console::write_cell(char c)
{
    move_cursor();
    pc::Regs cell;
    cell.set_al(static_cast<std::uint8_t>(c));
    cell.set_bh(m_page);
    cell.set_bl(m_attribute);
    cell.cx = 1;
    video(kWriteCell, cell);
}

void Console::move_cursor()
{
    pc::Regs position;
    position.set_bh(m_page);
    position.set_dh(m_row);
    position.set_dl(m_column);
    video(kSetCursor, position);
}

}  // namespace pellora
