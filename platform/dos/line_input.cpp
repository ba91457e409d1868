#include "platform/dos/line_input.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/dos/dos.h"

namespace dos {

namespace {

inline constexpr char kCtrlC = 0x03;
inline constexpr char kBackspace = 0x08;
inline constexpr char kDelete = 0x7F;
inline constexpr char kEscape = 0x1B;
// How long the rest of an escape sequence may take to follow its ESC.
inline constexpr int kEscapeSequenceMs = 25;

// Signals that end the program while the terminal is raw; their handlers
// put the terminal back first.
inline constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

termios g_saved_terminal;
int g_terminal_fd = -1;

void restore_terminal_then_end(int signal_number)
{
    tcsetattr(g_terminal_fd, TCSANOW, &g_saved_terminal);
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

// Non-canonical, unechoed input for the time one line is read.
class RawTerminal {
public:
    explicit RawTerminal(int fd)
    {
        m_active = tcgetattr(fd, &g_saved_terminal) == 0;
        if (!m_active)
            return;
        g_terminal_fd = fd;
        struct sigaction action {};
        action.sa_handler = restore_terminal_then_end;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
            // A signal the program ignores does not end it, and stays ignored.
            sigaction(kEndingSignals[i], nullptr, &m_previous[i]);
            if (m_previous[i].sa_handler != SIG_IGN)
                sigaction(kEndingSignals[i], &action, nullptr);
        }

        termios raw = g_saved_terminal;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
        raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(fd, TCSADRAIN, &raw);
    }

    ~RawTerminal()
    {
        if (!m_active)
            return;
        tcsetattr(g_terminal_fd, TCSADRAIN, &g_saved_terminal);
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
            sigaction(kEndingSignals[i], &m_previous[i], nullptr);
    }

    RawTerminal(const RawTerminal&) = delete;
    RawTerminal& operator=(const RawTerminal&) = delete;

private:
    bool m_active = false;
    struct sigaction m_previous[std::size(kEndingSignals)] {};
};

// Waits for one byte; false at the end of the input. A Ctrl-C from the host
// that arrives meanwhile goes to the break handler at once.
bool read_byte(int fd, char& byte, int timeout_ms = -1)
{
    while (true) {
        poll_break();
        pollfd ready{fd, POLLIN, 0};
        const int n = ::poll(&ready, 1, timeout_ms);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        const ssize_t got = ::read(fd, &byte, 1);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        return got == 1;
    }
}

void echo(std::string_view text) { (void)current().standard_output(text); }

// Arrow and function keys arrive as ESC [ ... final byte, or ESC O x; an
// ESC with another character is an Alt key. None of them is typed text.
void skip_escape_sequence(int fd)
{
    char c = 0;
    if (!read_byte(fd, c, kEscapeSequenceMs))
        return;
    if (c == '[') {
        while (read_byte(fd, c, kEscapeSequenceMs) && !(c >= 0x40 && c <= 0x7E)) {
        }
    } else if (c == 'O') {
        read_byte(fd, c, kEscapeSequenceMs);
    }
}

std::size_t edit_line(int fd, char* kept, std::size_t capacity)
{
    RawTerminal raw(fd);
    std::size_t count = 0;
    char c = 0;
    while (read_byte(fd, c)) {
        if (c == '\r' || c == '\n')
            break;
        if (c == kCtrlC) {
            request_break();
            poll_break();
        } else if (c == kBackspace || c == kDelete) {
            if (count > 0) {
                --count;
                echo("\b \b");
            }
        } else if (c == kEscape) {
            skip_escape_sequence(fd);
        } else if (c >= 0x20 && c < kDelete && count < capacity) {
            kept[count++] = c;
            echo(std::string_view(&c, 1));
        }
    }
    return count;
}

std::size_t read_piped_line(int fd, char* kept, std::size_t capacity)
{
    std::size_t count = 0;
    char c = 0;
    while (read_byte(fd, c) && c != '\n') {
        if (c != '\r' && count < capacity)
            kept[count++] = c;
    }
    return count;
}

}  // namespace

std::size_t read_line(char* kept, std::size_t capacity)
{
    if (isatty(STDIN_FILENO))
        return edit_line(STDIN_FILENO, kept, capacity);
    return read_piped_line(STDIN_FILENO, kept, capacity);
}

}  // namespace dos
