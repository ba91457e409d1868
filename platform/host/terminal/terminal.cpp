#include "platform/host/terminal/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "platform/ansi/key_decoder.h"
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

// A read blocks until a byte comes (VMIN 1), as in the shell's own modes:
// a process stopped where it cannot give the terminal back first (SIGSTOP)
// leaves the shell a terminal whose reads wait for keys, not one whose
// reads come back empty at once, which a shell takes for the end of its
// input. The terminal is read only where a wait has found input.
termios raw_mode(termios mode)
{
    mode.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    return mode;
}

}  // namespace

std::unique_ptr<Terminal> Terminal::open()
{
    termios saved {};
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0)
        return nullptr;
    int output_fd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    const bool owns_output = output_fd >= 0;
    if (!owns_output)
        output_fd = STDIN_FILENO;
    std::unique_ptr<Terminal> terminal(new Terminal(STDIN_FILENO, output_fd, owns_output, saved));
    const termios raw = raw_mode(saved);
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0)
        return nullptr;
    return terminal;
}

Terminal::Terminal(int input_fd, int output_fd, bool owns_output, const termios& saved)
    : m_input_fd(input_fd), m_output_fd(output_fd), m_owns_output(owns_output), m_saved(saved)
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
    if (m_owns_output)
        ::close(m_output_fd);
}

// Only async-signal-safe calls: it also runs from a signal handler.
void Terminal::restore() { restore_then_write(nullptr, 0); }

void Terminal::restore_then_write(const char* text, std::size_t size)
{
    if (m_restored.exchange(true))
        return;
    // Given back, the terminal is as it was found, and may be the shell's.
    if (!m_given_back.load()) {
        if (m_on_alternate_screen.load())
            host::write_all(m_output_fd, kLeaveScreen, sizeof kLeaveScreen - 1);
        tcsetattr(m_input_fd, TCSANOW, &m_saved);
    }
    host::write_all(m_output_fd, text, size);
    if (!m_adding_notice.load())
        host::write_all(STDERR_FILENO, m_held_notices.data(), m_held_notices.size());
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
    if (m_restored.load() || !m_on_alternate_screen.load() || !isatty(STDERR_FILENO)) {
        const std::string text = line + "\n";
        host::write_all(STDERR_FILENO, text.data(), text.size());
        return false;
    }
    m_adding_notice.store(true);
    m_held_notices += line + "\n";
    m_adding_notice.store(false);
    return true;
}

ansi::ScreenMirror Terminal::mirror_for_size()
{
    winsize size {};
    ansi::ScreenMirror mirror;
    if (ioctl(m_output_fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        mirror = ansi::ScreenMirror(size.ws_row, size.ws_col);
    // Told once the terminal is back: shown on the cut screen it would only
    // take a row from it.
    if (mirror.cut() && !m_cut_noticed) {
        m_cut_noticed = true;
        hold_notice(kCutNotice);
    }
    return mirror;
}

void Terminal::on_emergency(void* terminal) { static_cast<Terminal*>(terminal)->restore(); }

bool Terminal::in_foreground(int fd)
{
    const pid_t foreground = tcgetpgrp(fd);
    return foreground < 0 || foreground == getpgrp();
}

bool Terminal::is_terminal(int fd) { return isatty(fd) == 1; }

bool Terminal::echoes_typed_break(int fd)
{
    termios mode {};
    return tcgetattr(fd, &mode) == 0 && (mode.c_lflag & (ECHO | ECHOCTL)) == (ECHO | ECHOCTL);
}

int Terminal::columns(int fd)
{
    winsize size {};
    return ioctl(fd, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

void Terminal::on_stop(void* terminal) { static_cast<Terminal*>(terminal)->give_back(); }

// Only async-signal-safe calls: it runs in the stop signal's handler. In
// the background the terminal is the shell's already and stays untouched.
void Terminal::give_back()
{
    if (m_restored.load() || m_given_back.load() || !in_foreground(m_input_fd))
        return;
    if (m_on_alternate_screen.exchange(false))
        host::write_all(m_output_fd, kLeaveScreen, sizeof kLeaveScreen - 1);
    tcsetattr(m_input_fd, TCSANOW, &m_saved);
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
    const termios raw = raw_mode(m_saved);
    tcsetattr(m_input_fd, TCSANOW, &raw);
    m_redraw = m_on_alternate_screen.load();
    m_given_back.store(false);
    return true;
}

bool Terminal::read_available()
{
    bool got = false;
    char bytes[256];
    // With VMIN 1 a read that finds nothing would wait for the next key.
    while (wait_for_input(m_input_fd, 0) == WaitEnd::ready) {
        const ssize_t n = ::read(m_input_fd, bytes, sizeof bytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return got;
        m_pending.append(bytes, static_cast<std::size_t>(n));
        got = true;
    }
    return got;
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
