#include "platform/host/terminal/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host/time/waits.h"

namespace host {

struct Terminal::Found {
    termios saved;
    bool owns_output;
    int output_fd;
};

namespace {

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

void Terminal::FoundDeleter::operator()(Found* found) const
{
    if (found->owns_output)
        ::close(found->output_fd);
    delete found;
}

std::unique_ptr<Terminal> Terminal::open()
{
    termios saved {};
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0)
        return nullptr;
    int output_fd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    const bool owns_output = output_fd >= 0;
    if (!owns_output)
        output_fd = STDIN_FILENO;
    std::unique_ptr<Found, FoundDeleter> found(new Found {saved, owns_output, output_fd});
    std::unique_ptr<Terminal> terminal(new Terminal(STDIN_FILENO, output_fd, std::move(found)));
    if (!terminal->set_raw_modes())
        return nullptr;
    return terminal;
}

bool Terminal::set_raw_modes()
{
    const termios raw = raw_mode(m_found->saved);
    return tcsetattr(m_input_fd, TCSANOW, &raw) == 0;
}

void Terminal::put_back_modes() { tcsetattr(m_input_fd, TCSANOW, &m_found->saved); }

bool Terminal::in_foreground(int fd)
{
    const pid_t foreground = tcgetpgrp(fd);
    return foreground < 0 || foreground == getpgrp();
}

bool Terminal::is_terminal(int fd) { return isatty(fd) == 1; }

bool Terminal::draws_sequences(int fd) { return is_terminal(fd); }

bool Terminal::echoes_typed_break(int fd)
{
    termios mode {};
    return tcgetattr(fd, &mode) == 0 && (mode.c_lflag & (ECHO | ECHOCTL)) == (ECHO | ECHOCTL);
}

Terminal::WindowSize Terminal::window_size(int fd)
{
    winsize size {};
    if (ioctl(fd, TIOCGWINSZ, &size) != 0)
        return {};
    return {size.ws_row, size.ws_col};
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

}  // namespace host
