// What the Terminal does on every host: the screen, the notices, the keys
// from the bytes typed, the ends. Each host's file (linux_terminal.cpp,
// windows_terminal.cpp) opens the terminal, sets and puts back its modes,
// reads its bytes and tells its size.
#include "platform/host/terminal/terminal.h"

#include <optional>
#include <utility>

#include "platform/ansi/key_decoder.h"
#include "platform/host/files/standard_streams.h"
#include "platform/host/files/write_all.h"
#include "platform/host/signals/emergency_actions.h"
#include "platform/host/signals/signal_dispositions.h"
#include "platform/host/signals/stop_signals.h"
#include "platform/host/time/waits.h"

namespace host {

namespace {

constexpr std::int64_t kEscapeWaitNs = 50'000'000;
// Alternate screen on, automatic wrap off (the last column of the last row
// must not scroll), then clear it.
constexpr char kEnterScreen[] = "\x1b[?1049h\x1b[?7l\x1b[0m\x1b[2J";
constexpr char kClearScreen[] = "\x1b[0m\x1b[2J";
// Attributes, cursor and wrap as they were, then back to the normal screen.
constexpr char kLeaveScreen[] = "\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l";
constexpr char kCutNotice[] =
    "The terminal is smaller than the screen's 80x25: only the part around the cursor is shown.";

}  // namespace

Terminal::Terminal(int input_fd, int output_fd, std::unique_ptr<Found, FoundDeleter> found)
    : m_input_fd(input_fd), m_output_fd(output_fd), m_found(std::move(found))
{
    m_emergency_slot = add_emergency_action(on_emergency, this);
    m_continues_seen = continues();
    m_stop_slot = add_stop_action(on_stop, this);
    // After a change of the terminal's size what it shows is unknown, and
    // the next screen is drawn whole.
    count_resizes();
}

Terminal::~Terminal()
{
    remove_stop_action(m_stop_slot);
    remove_emergency_action(m_emergency_slot);
    restore();
}

// Only async-signal-safe calls: it also runs from a signal handler.
void Terminal::restore() { restore_then_write(nullptr, 0); }

void Terminal::restore_then_write(const char* text, std::size_t size)
{
    if (m_restored.exchange(true))
        return;
    // Given back, the terminal is as it was found, and may be the shell's.
    const bool held = !m_given_back.load();
    if (held && m_on_alternate_screen.load())
        host::write_all(m_output_fd, kLeaveScreen, sizeof kLeaveScreen - 1);
    // The text is the screen's, in UTF-8, which a Windows console takes
    // only while its code page is still set to it.
    host::write_all(m_output_fd, text, size);
    if (held)
        put_back_modes();
    if (!m_adding_notice.load())
        host::write_all(kStandardError, m_held_notices.data(), m_held_notices.size());
}

void Terminal::notice(const std::string& line)
{
    if (!hold_notice(line))
        return;
    // Shown meanwhile where the host's own row goes, clear of the screen's
    // text, until the program's status takes that row.
    m_shown_notice = line;
    show_status_row("");
}

bool Terminal::hold_notice(const std::string& line)
{
    if (m_restored.load() || !m_on_alternate_screen.load() || !is_terminal(kStandardError)) {
        const std::string text = line + "\n";
        host::write_all(kStandardError, text.data(), text.size());
        return false;
    }
    m_adding_notice.store(true);
    m_held_notices += line + "\n";
    m_adding_notice.store(false);
    return true;
}

ansi::ScreenMirror Terminal::mirror_for_size()
{
    const WindowSize size = window_size(m_output_fd);
    ansi::ScreenMirror mirror;
    if (size.rows > 0 && size.columns > 0)
        mirror = ansi::ScreenMirror(size.rows, size.columns);
    // Told once the terminal is back: shown on the cut screen it would only
    // take a row from it.
    if (mirror.cut() && !m_cut_noticed) {
        m_cut_noticed = true;
        hold_notice(kCutNotice);
    }
    return mirror;
}

void Terminal::on_emergency(void* terminal) { static_cast<Terminal*>(terminal)->restore(); }

int Terminal::columns(int fd) { return window_size(fd).columns; }

void Terminal::on_stop(void* terminal) { static_cast<Terminal*>(terminal)->give_back(); }

// Only async-signal-safe calls: it runs in the stop signal's handler. In
// the background the terminal is the shell's already and stays untouched.
void Terminal::give_back()
{
    if (m_restored.load() || m_given_back.load() || !in_foreground(m_input_fd))
        return;
    if (m_on_alternate_screen.exchange(false))
        host::write_all(m_output_fd, kLeaveScreen, sizeof kLeaveScreen - 1);
    put_back_modes();
    m_given_back.store(true);
}

bool Terminal::take_back()
{
    // Asked at every turn of a wait: nothing to do, nothing to call.
    if (continues() == m_continues_seen && !m_given_back.load())
        return false;
    const StopsHeld held;
    // After any stop, also one that could not be seen coming (SIGSTOP), the
    // shell may have set the terminal's modes.
    if (const unsigned seen = continues(); seen != m_continues_seen) {
        m_continues_seen = seen;
        m_given_back.store(true);
    }
    if (!m_given_back.load() || m_restored.load() || !in_foreground(m_input_fd))
        return false;
    set_raw_modes();
    m_redraw = m_on_alternate_screen.load();
    m_given_back.store(false);
    return true;
}

std::vector<ansi::TerminalKey> Terminal::read_keys()
{
    // Read from the background, the terminal would stop the program again.
    if (m_given_back.load())
        return {};
    read_available();
    ansi::DecodedKeys decoded = ansi::decode_keys(m_pending, true);
    if (decoded.consumed < m_pending.size()) {
        // An ESC at the end: the rest of a sequence comes at once, a lone Esc
        // key has nothing behind it.
        const bool more = wait_for_input(m_input_fd, kEscapeWaitNs) == WaitEnd::ready && read_available();
        decoded = ansi::decode_keys(m_pending, more);
    }
    m_pending.erase(0, decoded.consumed);
    return decoded.keys;
}

void Terminal::show_text_screen(const std::uint8_t* cells, int cursor_row, int cursor_column)
{
    const StopsHeld held;
    if (m_given_back.load())
        return;
    std::string out;
    const unsigned resizes_now = resizes();
    if (!m_on_alternate_screen.load()) {
        m_on_alternate_screen.store(true);
        m_resizes_seen = resizes_now;
        m_mirror = mirror_for_size();
        out = kEnterScreen;
    } else if (std::exchange(m_resizes_seen, resizes_now) != resizes_now || std::exchange(m_redraw, false)) {
        m_mirror = mirror_for_size();
        out = kClearScreen;
    }
    out += m_mirror.update(cells, cursor_row, cursor_column);
    if (!m_shown_notice.empty())
        out += m_mirror.status_row(fitted_to_width(m_shown_notice)).value_or("");
    write_all(out);
}

bool Terminal::needs_redraw() const { return m_on_alternate_screen.load() && (resizes() != m_resizes_seen || m_redraw); }

bool Terminal::show_status_row(const std::string& text)
{
    const StopsHeld held;
    // Resized, the terminal's rows are not the mirror's until it is redrawn.
    if (m_given_back.load() || !m_on_alternate_screen.load() || needs_redraw())
        return false;
    const std::optional<std::string> bytes =
        m_mirror.status_row(text.empty() && !m_shown_notice.empty() ? fitted_to_width(m_shown_notice) : text);
    if (!bytes)
        return false;
    write_all(*bytes);
    return true;
}

void Terminal::restore_leaving_text(const std::uint8_t* cells)
{
    const std::string text = ansi::screen_text(cells);
    restore_then_write(text.data(), text.size());
}

std::string Terminal::fitted_to_width(const std::string& text) const
{
    // A line as wide as the terminal would wrap onto the next row.
    const auto width = static_cast<std::size_t>(columns(m_output_fd));
    return width == 0 || text.size() < width ? text : text.substr(0, width - 1);
}

void Terminal::write_all(const std::string& bytes) { host::write_all(m_output_fd, bytes.data(), bytes.size()); }

}  // namespace host
