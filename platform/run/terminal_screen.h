// The terminal as the keyboard and screen of a program that reads keys:
// where standard input is a terminal, its keys become the machine's
// keyboard's and the text screen, once a program uses it, is shown on it
// at every wait for a key. At the end the program's last screen stays
// readable, and the terminal is put back to how it was found.
#pragma once

#include <memory>

#include "platform/bios/bios.h"
#include "platform/host/terminal/terminal.h"
#include "platform/pc/board.h"

namespace run {

class HostMeter;

class TerminalScreen {
public:
    TerminalScreen(pc::Board& board, bios::RomBios& bios, HostMeter& meter)
        : m_board(board), m_bios(bios), m_meter(meter)
    {
    }
    TerminalScreen(const TerminalScreen&) = delete;
    TerminalScreen& operator=(const TerminalScreen&) = delete;

    // Takes the terminal where standard input is one.
    void open();
    // DOS's console reads keys from the keyboard, or has ended its read:
    // where the terminal is not the keyboard all along, it is for as long
    // as the read lasts, raw, and back in its own modes when it ends.
    void console_reads(bool reading);
    // The BIOS waits for a key: the screen is shown, for a program that
    // draws on it.
    void show_screen();
    // The program's last screen stays readable: on the terminal, after its
    // own screen is back, or on standard output where there is no
    // terminal. Then the terminal is put back to how it was found.
    void close();

    // The terminal while it is taken; null otherwise.
    host::Terminal* terminal() const { return m_terminal.get(); }

private:
    // The screen as it is now, the live meter's status left to come back
    // with its next show (after a resize).
    void draw_screen();
    // The terminal's keys go to the machine's keyboard at every turn.
    void take_keys_from_terminal();

    pc::Board& m_board;
    bios::RomBios& m_bios;
    // Cleared before the screen is shown.
    HostMeter& m_meter;
    std::unique_ptr<host::Terminal> m_terminal;
    // The terminal is held for a console read only.
    bool m_terminal_for_console = false;
};

}  // namespace run
