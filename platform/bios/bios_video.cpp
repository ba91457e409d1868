/*
 * Serves int 10h by working directly on the machine's memory: characters and attributes in the
 * text screen, and mode, width and cursor in the BIOS data area. service() picks the work by AH
 * and hands the longer jobs to set_mode(), scroll() and teletype(), which find their place through
 * cell(). Since the state is read from memory on each call, a program that changes those bytes
 * itself changes what the services see. The class keeps only m_used of its own. screen_text() and
 * screen_cells() read the same memory for callers outside the machine.
 */
#include "platform/bios/bios_video.h"

#include <algorithm>

#include "platform/bios/bios_data.h"
#include "platform/pc/interrupt_vectors.h"
#include "platform/pc/not_handled.h"

namespace bios {

namespace {

constexpr std::uint8_t kDefaultMode = 0x03;
constexpr std::uint8_t kNormalAttribute = 0x07;
constexpr std::uint8_t kKeepScreen = 0x80;
constexpr std::uint16_t kDefaultCursorShape = 0x0607;
constexpr std::uint16_t kColourCrtPort = 0x3D4;

}  // namespace

VideoBios::VideoBios(pc::Board& board) : m_board(board) {}

void VideoBios::install()
{
    pc::Machine& m = m_board.machine();
    m.install_handler_at(kInt10Entry, [this](pc::Regs& regs) { service(regs); });
    m.set_vector(pc::kVideoVector, kInt10Entry);
    // set_mode() does not write the CRT controller's port, so it is stored here.
    m.memory().write16(kCrtPort, kColourCrtPort);
    // Called directly rather than through service(), so the power-on mode does not count as use by
    // a program.
    set_mode(kDefaultMode);
}

// Mode numbers above 3, the monochrome text mode 7 included, count as not text, and the text
// services then do nothing.
bool VideoBios::text_mode() const { return m_board.machine().memory().read8(kVideoMode) <= 3; }

int VideoBios::columns() const { return m_board.machine().memory().read16(kVideoColumns); }

// A cursor position is a word with the column in the low byte and the row in the high byte; the
// first word belongs to page 0.
int VideoBios::cursor_row() const { return m_board.machine().memory().read8(kCursorPositions + 1); }

int VideoBios::cursor_column() const { return m_board.machine().memory().read8(kCursorPositions); }

// Row and column must already lie on the screen. With 80 columns, row 1, column 5 is (80 + 5) * 2
// = 170 bytes past the start; the attribute is the byte after it.
std::uint32_t VideoBios::cell(int row, int column) const
{
    return pc::kTextScreenAddress + static_cast<std::uint32_t>((row * columns() + column) * 2);
}

void VideoBios::set_cursor(int row, int column)
{
    pc::PhysicalMemory& memory = m_board.machine().memory();
    memory.write8(kCursorPositions, static_cast<std::uint8_t>(column));
    memory.write8(kCursorPositions + 1, static_cast<std::uint8_t>(row));
}

void VideoBios::set_mode(std::uint8_t requested)
{
    pc::PhysicalMemory& memory = m_board.machine().memory();
    // Bit 7 is a request, not part of the mode: 83h stores mode 03h and keeps the screen.
    const std::uint8_t mode = requested & static_cast<std::uint8_t>(~kKeepScreen);
    memory.write8(kVideoMode, mode);
    const int width = mode <= 1 ? 40 : 80;
    memory.write16(kVideoColumns, static_cast<std::uint16_t>(width));
    memory.write16(kVideoPageSize, static_cast<std::uint16_t>(width * kTextRows * 2));
    memory.write8(kVideoRowsMinusOne, kTextRows - 1);
    memory.write8(kActivePage, 0);
    memory.write16(kCursorShape, kDefaultCursorShape);
    for (int page = 0; page < 8; ++page)
        memory.write16(kCursorPositions + static_cast<std::uint32_t>(page * 2), 0);
    // The data area is already reset here, so even a kept screen has its cursor back at the top
    // left.
    if (requested & kKeepScreen)
        return;
    if (mode <= 3) {
        for (int i = 0; i < width * kTextRows; ++i) {
            memory.write8(pc::kTextScreenAddress + static_cast<std::uint32_t>(i * 2), ' ');
            memory.write8(pc::kTextScreenAddress + static_cast<std::uint32_t>(i * 2 + 1), kNormalAttribute);
        }
    } else {
        // Graphics memory is cleared to zero bytes over 16 KiB, as a blank with an attribute would
        // show as dots.
        std::fill_n(memory.at(pc::kTextScreenAddress, 0x4000), 0x4000, 0);
    }
}

void VideoBios::scroll(int lines, bool up, std::uint8_t attribute, int top, int left, int bottom, int right)
{
    pc::PhysicalMemory& memory = m_board.machine().memory();
    // The window is cut to the screen before it is tested, so one that lies wholly outside is
    // dropped. DL=79 on a 40-column screen becomes 39.
    bottom = std::min(bottom, kTextRows - 1);
    right = std::min(right, columns() - 1);
    if (top > bottom || left > right)
        return;
    const int height = bottom - top + 1;
    // A count equal to the height puts every source row outside the window, so the whole window is
    // blanked.
    if (lines == 0 || lines > height)
        lines = height;
    for (int i = 0; i < height; ++i) {
        // Rows are filled from the edge the text moves towards, so a row is read before it is
        // overwritten. Scrolling rows 0 to 24 up by 2, row 0 takes row 2, row 22 takes row 24, and
        // rows 23 and 24 are blanked.
        const int row = up ? top + i : bottom - i;
        const int source = up ? row + lines : row - lines;
        const bool inside = up ? source <= bottom : source >= top;
        for (int column = left; column <= right; ++column) {
            if (inside) {
                memory.write16(cell(row, column), memory.read16(cell(source, column)));
            } else {
                memory.write8(cell(row, column), ' ');
                memory.write8(cell(row, column) + 1, attribute);
            }
        }
    }
}

void VideoBios::teletype(std::uint8_t character)
{
    pc::PhysicalMemory& memory = m_board.machine().memory();
    int row = cursor_row();
    int column = cursor_column();
    switch (character) {
    case 0x07: return;
    case 0x08:
        // Backspace only moves the cursor: it erases nothing and stops at column 0 instead of
        // going to the row above.
        if (column > 0)
            --column;
        break;
    case 0x0D: column = 0; break;
    case 0x0A: ++row; break;
    default:
        // Only the character byte is written, so the cell keeps its attribute.
        memory.write8(cell(row, column), character);
        // The wrap comes as soon as the last column is filled: a character at column 79 leaves the
        // cursor at column 0 of the next row.
        if (++column >= columns()) {
            column = 0;
            ++row;
        }
        break;
    }
    if (row >= kTextRows) {
        // The new bottom line takes the attribute found at the cursor.
        const std::uint8_t attribute = memory.read8(cell(kTextRows - 1, std::min(column, columns() - 1)) + 1);
        scroll(1, true, attribute, 0, 0, kTextRows - 1, columns() - 1);
        row = kTextRows - 1;
    }
    set_cursor(row, column);
}

void VideoBios::service(pc::Regs& regs)
{
    pc::PhysicalMemory& memory = m_board.machine().memory();
    // Reading the cursor, a character or the mode does not count as use; other calls do, even ones
    // not handled below.
    if (regs.ah() != 0x03 && regs.ah() != 0x08 && regs.ah() != 0x0F)
        m_used = true;
    switch (regs.ah()) {
    case 0x00: set_mode(regs.al()); return;
    case 0x01: memory.write16(kCursorShape, regs.cx); return;
    case 0x02:
        // Positions off the screen are pulled to its edge, so DH=30 gives row 24. Other pages are
        // ignored.
        if (regs.bh() == 0)
            set_cursor(std::min<int>(regs.dh(), kTextRows - 1), std::min(regs.dl(), static_cast<std::uint8_t>(columns() - 1)));
        return;
    case 0x03:
        regs.set_dh(static_cast<std::uint8_t>(cursor_row()));
        regs.set_dl(static_cast<std::uint8_t>(cursor_column()));
        regs.cx = memory.read16(kCursorShape);
        return;
    case 0x05: return;
    case 0x06:
    case 0x07:
        if (text_mode())
            scroll(regs.al(), regs.ah() == 0x06, regs.bh(), regs.ch(), regs.cl(), regs.dh(), regs.dl());
        return;
    case 0x08:
        if (text_mode()) {
            const std::uint32_t at = cell(cursor_row(), cursor_column());
            regs.set_al(memory.read8(at));
            // AH must be set last here only in the sense that it replaces the function number; in
            // graphics modes AX returns unchanged.
            regs.set_ah(memory.read8(at + 1));
        }
        return;
    case 0x09:
    case 0x0A: {
        if (!text_mode())
            return;
        const int start = cursor_row() * columns() + cursor_column();
        // Cells are numbered through the whole screen, so a run flows over row ends but stops at
        // the last cell without scrolling. From row 24, column 70 with CX=20, start is 1990 and
        // end is cut from 2010 to 2000, so ten cells are written.
        const int end = std::min(start + regs.cx, columns() * kTextRows);
        for (int i = start; i < end; ++i) {
            const std::uint32_t at = pc::kTextScreenAddress + static_cast<std::uint32_t>(i * 2);
            memory.write8(at, regs.al());
            if (regs.ah() == 0x09)
                memory.write8(at + 1, regs.bl());
        }
        return;
    }
    case 0x0E:
        if (text_mode())
            teletype(regs.al());
        return;
    case 0x0F:
        regs.set_al(memory.read8(kVideoMode));
        regs.set_ah(static_cast<std::uint8_t>(columns()));
        regs.set_bh(0);
        return;
    default: pc::log_not_handled("video BIOS function"); return;
    }
}

std::string VideoBios::screen_text() const
{
    const pc::PhysicalMemory& memory = m_board.machine().memory();
    std::string text;
    for (int row = 0; row < kTextRows; ++row) {
        std::string line;
        for (int column = 0; column < columns(); ++column)
            line += static_cast<char>(memory.read8(cell(row, column)));
        // On a blank row the search returns npos, and adding 1 wraps it to 0, so the whole line is
        // erased and an empty line remains.
        line.erase(line.find_last_not_of(' ') + 1);
        text += line;
        text += '\n';
    }
    return text;
}

std::array<std::uint8_t, 80 * 25 * 2> VideoBios::screen_cells() const
{
    const pc::PhysicalMemory& memory = m_board.machine().memory();
    std::array<std::uint8_t, 80 * 25 * 2> cells{};
    for (int row = 0; row < kTextRows; ++row) {
        for (int column = 0; column < 80; ++column) {
            // The result has 80 cells to a row whatever the mode: on a 40-column screen row 1 is
            // read from byte 80 but stored at byte 160.
            const std::size_t at = static_cast<std::size_t>((row * 80 + column) * 2);
            if (column < columns()) {
                cells[at] = memory.read8(cell(row, column));
                cells[at + 1] = memory.read8(cell(row, column) + 1);
            } else {
                cells[at] = ' ';
                cells[at + 1] = kNormalAttribute;
            }
        }
    }
    return cells;
}

}  // namespace bios
