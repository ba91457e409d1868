// The video BIOS (int 10h) for the text modes: 80x25 colour text at
// B800:0000 (modes 2 and 3; 0 and 1 are 40 columns), one character byte
// and one attribute byte per cell, one page. Graphics modes can be set;
// text services do nothing in them.
//
//   AH  service
//   00h set mode AL (bit 7 set: keep the screen), clearing it to blanks
//       in attribute 07h
//   01h cursor shape CH, CL       02h cursor to row DH, column DL
//   03h cursor: DH, DL; shape CX  05h select page (only page 0)
//   06h scroll up / 07h down AL lines (0: clear) in the window CH,CL to
//       DH,DL, new lines in attribute BH
//   08h character AL, attribute AH at the cursor
//   09h write AL in attribute BL, CX times, from the cursor (it stays)
//   0Ah write AL CX times, keeping the attributes
//   0Eh teletype AL: bell ignored, backspace, CR, LF, wrap and scroll
//   0Fh AL mode, AH columns, BH page
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/pc/board.h"

namespace bios {

class VideoBios {
public:
    explicit VideoBios(pc::Board& board);
    void install();

    // Whether a program has used the text services (beyond asking).
    bool used() const { return m_used; }
    int columns() const;
    int cursor_row() const;
    int cursor_column() const;
    // The characters of the screen as text: one line per row, blanks at
    // the end of a row left out.
    std::string screen_text() const;
    // 80x25 character and attribute pairs (a 40-column screen fills the
    // left half).
    std::array<std::uint8_t, 80 * 25 * 2> screen_cells() const;

private:
    void service(pc::Regs& regs);
    void set_mode(std::uint8_t mode);
    bool text_mode() const;
    std::uint32_t cell(int row, int column) const;
    void set_cursor(int row, int column);
    void scroll(int lines, bool up, std::uint8_t attribute, int top, int left, int bottom, int right);
    void teletype(std::uint8_t character);

    pc::Board& m_board;
    bool m_used = false;
};

}  // namespace bios
