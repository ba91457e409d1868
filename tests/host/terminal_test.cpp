// The terminal on a real pseudo-terminal: raw mode while a Terminal lives,
// keys as typed, the alternate screen, and the modes put back however the
// process ends.
#include "platform/host/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum class Ending { destructor, exit_call, signal, fault };

struct EndingCase {
    const char* name;
    Ending ending;
    int signal_number;
};

std::string key_names(const std::vector<host::TerminalKey>& keys)
{
    std::string names;
    for (const host::TerminalKey& key : keys) {
        switch (key.special) {
        case host::SpecialKey::up: names += "up "; break;
        case host::SpecialKey::escape: names += "esc "; break;
        case host::SpecialKey::ctrl_c: names += "ctrl-c "; break;
        case host::SpecialKey::enter: names += "enter "; break;
        default: names += std::string(1, key.character) + ' ';
        }
    }
    return names;
}

// In a child: the pseudo-terminal becomes its controlling terminal, its
// standard input and its standard output.
void take_terminal(int slave)
{
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
}

// In the child, on the pseudo-terminal: shows a screen, reports the keys up
// to 'g', then ends as the case says.
[[noreturn]] void run_child(int slave, const EndingCase& c)
{
    take_terminal(slave);
    dup2(slave, STDERR_FILENO);
    std::unique_ptr<host::Terminal> terminal = host::Terminal::open();
    if (!terminal)
        _exit(50);
    std::vector<std::uint8_t> cells(2 * host::kTextColumns * host::kTextRows, 0x07);
    terminal->show_text_screen(cells.data(), 0, 0);
    const char ready[] = "READY";
    if (write(STDOUT_FILENO, ready, sizeof ready - 1) < 0)
        _exit(51);
    std::string names;
    while (names.find("g ") == std::string::npos) {
        pollfd wait {terminal->input_fd(), POLLIN, 0};
        poll(&wait, 1, 5000);
        names += key_names(terminal->read_keys());
    }
    const std::string line = "KEYS " + names + "\n";
    if (write(STDOUT_FILENO, line.data(), line.size()) < 0)
        _exit(52);
    switch (c.ending) {
    case Ending::destructor: terminal.reset(); _exit(0);
    case Ending::exit_call: std::exit(0);
    case Ending::signal: raise(c.signal_number); break;
    case Ending::fault: raise(SIGSEGV); break;
    }
    _exit(53);
}

// Everything the child writes until `until` shows up, or the child has gone
// quiet for quiet_ms.
void read_output(int master, std::string& output, const std::string& until, int quiet_ms = 5000)
{
    char bytes[4096];
    while (until.empty() || output.find(until) == std::string::npos) {
        pollfd wait {master, POLLIN, 0};
        if (poll(&wait, 1, quiet_ms) <= 0)
            return;
        const ssize_t n = read(master, bytes, sizeof bytes);
        if (n <= 0)
            return;
        output.append(bytes, static_cast<std::size_t>(n));
    }
}

TEST(Terminal, RawWhileItLivesAndRestoredOnEveryEnd)
{
    const EndingCase cases[] = {
        {"destructor", Ending::destructor, 0}, {"exit()", Ending::exit_call, 0},
        {"SIGTERM", Ending::signal, SIGTERM},  {"SIGHUP", Ending::signal, SIGHUP},
        {"SIGQUIT", Ending::signal, SIGQUIT},  {"SIGINT", Ending::signal, SIGINT},
        {"SIGPIPE", Ending::signal, SIGPIPE},  {"abort", Ending::signal, SIGABRT},
        {"fault", Ending::fault, SIGSEGV},
    };
    for (const EndingCase& c : cases) {
        int master = -1;
        int slave = -1;
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        termios before {};
        tcgetattr(slave, &before);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(master);
            run_child(slave, c);
        }
        std::string output;
        read_output(master, output, "READY");
        termios during {};
        tcgetattr(slave, &during);
        EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG), 0u) << c.name;
        EXPECT_NE(during.c_oflag & OPOST, 0u) << c.name;

        // Esc alone, told from an arrow by the pause after it (were the
        // bytes read together, Esc g would still be these keys); Ctrl-C is
        // a key.
        const std::string typed[] = {"\x1b[A", "\x1b", "\x03g"};
        for (const std::string& bytes : typed) {
            ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
            if (bytes == "\x1b")
                usleep(100000);
        }
        read_output(master, output, "KEYS up esc ctrl-c g \r\n");
        int status = 0;
        waitpid(child, &status, 0);
        read_output(master, output, "", 50);  // the rest is written by now

        if (c.signal_number == 0) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << " status " << status;
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal_number) << c.name << " status " << status;
        }
        termios after {};
        tcgetattr(slave, &after);
        EXPECT_EQ(after.c_lflag, before.c_lflag) << c.name;
        EXPECT_EQ(after.c_iflag, before.c_iflag) << c.name;
        EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]) << c.name;
        const std::size_t entered = output.find("\x1b[?1049h");
        EXPECT_NE(entered, std::string::npos) << c.name;
        EXPECT_NE(output.find("KEYS up esc ctrl-c g \r\n"), std::string::npos) << c.name;
        EXPECT_NE(output.find("\x1b[?25h\x1b[?7h\x1b[?1049l", entered), std::string::npos) << c.name;
        close(master);
        close(slave);
    }
}

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// After a resize the terminal's contents are unknown: the same screen is
// drawn again in full, where it would otherwise send nothing.
TEST(Terminal, DrawsTheScreenWholeAfterAResize)
{
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(master);
        take_terminal(slave);
        std::unique_ptr<host::Terminal> terminal = host::Terminal::open();
        std::vector<std::uint8_t> cells(2 * host::kTextColumns * host::kTextRows, 0x07);
        terminal->show_text_screen(cells.data(), 0, 0);
        for (const char* mark : {"[SAME]", "[RESIZED]"}) {
            std::vector<host::TerminalKey> keys;
            while (keys.empty()) {
                pollfd wait {terminal->input_fd(), POLLIN, 0};
                poll(&wait, 1, 5000);
                keys = terminal->read_keys();
            }
            terminal->show_text_screen(cells.data(), 0, 0);
            if (write(STDOUT_FILENO, mark, std::strlen(mark)) < 0)
                _exit(1);
        }
        terminal.reset();
        _exit(0);
    }
    std::string output;
    read_output(master, output, "\x1b[?25h");
    ASSERT_EQ(write(master, "x", 1), 1);
    read_output(master, output, "[SAME]");
    winsize size {};
    size.ws_row = 30;
    size.ws_col = 100;
    ioctl(master, TIOCSWINSZ, &size);
    ASSERT_EQ(write(master, "x", 1), 1);
    read_output(master, output, "[RESIZED]");
    int status = 0;
    waitpid(child, &status, 0);
    close(master);
    close(slave);

    const std::size_t same = output.find("[SAME]");
    const std::size_t resized = output.find("[RESIZED]");
    ASSERT_NE(resized, std::string::npos);
    const std::string before_resize = output.substr(0, same);
    EXPECT_EQ(before_resize.find("\x1b[2J", before_resize.find("\x1b[2J") + 1), std::string::npos);
    EXPECT_EQ(occurrences(before_resize, "\u2022"), 2000u);  // character 07h in every cell
    const std::string redraw = output.substr(same, resized - same);
    EXPECT_NE(redraw.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(occurrences(redraw, "\u2022"), 2000u);
}

// An ending signal that the program handles itself goes to its handler, and
// the terminal stays raw: the program goes on, and puts it back when it ends.
TEST(Terminal, SignalThatTheProgramHandlesLeavesTheTerminalRaw)
{
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(master);
        take_terminal(slave);
        execl(SCREEN_PROBE_BINARY, SCREEN_PROBE_BINARY, "handle-term", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string output;
    read_output(master, output, "\x1b[?25h");  // the screen is up
    kill(child, SIGTERM);
    read_output(master, output, "HANDLED");
    termios during {};
    tcgetattr(slave, &during);
    EXPECT_EQ(during.c_lflag & ICANON, 0u);
    EXPECT_EQ(output.find("\x1b[?1049l"), std::string::npos);

    ASSERT_EQ(write(master, "q", 1), 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    termios after {};
    tcgetattr(slave, &after);
    EXPECT_NE(after.c_lflag & ICANON, 0u);
    close(master);
    close(slave);
}

TEST(Terminal, NoneWhenStandardInputIsNotATerminal)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int pipe_fds[2];
        if (pipe(pipe_fds) != 0)
            _exit(2);
        dup2(pipe_fds[0], STDIN_FILENO);
        _exit(host::Terminal::open() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
