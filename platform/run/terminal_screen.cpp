/*
 * Links the terminal and the machine in both directions. Keys come in through a source that the
 * board's keys poll; each poll first brings the screen back if the terminal needs it, then turns
 * the keys read into scan codes. The text screen goes out when a key is awaited, on such a poll
 * and at the close, in each case only if the program has used the BIOS video.
 */
#include "platform/run/terminal_screen.h"

#include <vector>

#include "platform/ansi/screen_mirror.h"
#include "platform/host/files/standard_streams.h"
#include "platform/host/files/write_all.h"
#include "platform/pc/key_script.h"
#include "platform/pc/scan_codes.h"
#include "platform/run/host_meter.h"

namespace run {

namespace {

std::vector<std::uint8_t> scan_codes_for_key(const ansi::TerminalKey& key)
{
    switch (key.special) {
    case ansi::SpecialKey::enter: return pc::make_and_break(pc::kScanEnter);
    case ansi::SpecialKey::backspace: return pc::make_and_break(pc::kScanBackspace);
    case ansi::SpecialKey::escape: return pc::make_and_break(pc::kScanEscape);
    case ansi::SpecialKey::up: return pc::make_and_break(pc::kScanUp);
    case ansi::SpecialKey::down: return pc::make_and_break(pc::kScanDown);
    case ansi::SpecialKey::left: return pc::make_and_break(pc::kScanLeft);
    case ansi::SpecialKey::right: return pc::make_and_break(pc::kScanRight);
    // Ctrl-C goes as character 3, through the same lookup as plain characters.
    case ansi::SpecialKey::ctrl_c: return pc::scan_codes_for_character('\x03');
    case ansi::SpecialKey::none: return pc::scan_codes_for_character(key.character);
    }
    // A special key not listed above types nothing.
    return {};
}

}  // namespace

void TerminalScreen::open()
{
    m_terminal = host::Terminal::open();
    if (m_terminal)
        take_keys_from_terminal();
}

void TerminalScreen::console_reads(bool reading)
{
    // A terminal already held from an earlier open() is left alone. The flag then stays false, so
    // the end of the read does not let that terminal go.
    if (reading && !m_terminal) {
        open();
        m_terminal_for_console = m_terminal != nullptr;
    } else if (!reading && m_terminal_for_console) {
        // The source goes before the terminal, because its poll uses m_terminal without testing
        // it.
        m_board.keys().set_key_source({});
        m_terminal.reset();
        m_terminal_for_console = false;
    }
}

void TerminalScreen::take_keys_from_terminal()
{
    pc::KeyFeed::KeySource source;
    source.poll = [this] {
        // Continued in the foreground after a stop: the keys and the
        // screen come back at once.
        if (m_terminal->take_back())
            show_screen();
        else if (m_terminal->needs_redraw())
            draw_screen();
        std::vector<std::vector<std::uint8_t>> keys;
        for (const ansi::TerminalKey& key : m_terminal->read_keys())
            keys.push_back(scan_codes_for_key(key));
        return keys;
    };
    m_board.keys().set_key_source(std::move(source));
}

void TerminalScreen::show_screen()
{
    // A transfer's status line lasts until the program shows its screen again.
    if (m_terminal && m_bios.video().used())
        m_meter.clear();
    draw_screen();
}

void TerminalScreen::draw_screen()
{
    // Only a program that draws on the text screen gets it shown; one that
    // writes to standard output keeps its lines on the terminal.
    if (!m_terminal || !m_bios.video().used())
        return;
    const auto cells = m_bios.video().screen_cells();
    m_terminal->show_text_screen(cells.data(), m_bios.video().cursor_row(), m_bios.video().cursor_column());
}

void TerminalScreen::close()
{
    if (m_bios.video().used()) {
        // Read afresh, since the program may have drawn after its last wait for a key.
        const auto cells = m_bios.video().screen_cells();
        if (m_terminal) {
            m_terminal->restore_leaving_text(cells.data());
        } else {
            const std::string text = ansi::screen_text(cells.data());
            host::write_all(host::kStandardOutput, text.data(), text.size());
        }
    }
    m_terminal.reset();
}

}  // namespace run
