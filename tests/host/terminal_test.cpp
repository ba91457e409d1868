// The terminal on a real pseudo-terminal: raw mode while a Terminal lives,
// keys as typed, the alternate screen, and the modes put back however the
// process ends.
#include "platform/host/terminal/terminal.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/terminal_run.h"

namespace {

using test_support::TerminalRun;

enum class Ending { destructor, exit_call, signal, fault };

struct EndingCase {
    const char* name;
    Ending ending;
    int signal_number;
};

std::string key_names(const std::vector<ansi::TerminalKey>& keys)
{
    std::string names;
    for (const ansi::TerminalKey& key : keys) {
        switch (key.special) {
        case ansi::SpecialKey::up: names += "up "; break;
        case ansi::SpecialKey::escape: names += "esc "; break;
        case ansi::SpecialKey::ctrl_c: names += "ctrl-c "; break;
        case ansi::SpecialKey::enter: names += "enter "; break;
        default: names += std::string(1, key.character) + ' ';
        }
    }
    return names;
}

std::vector<std::uint8_t> blank_screen() { return std::vector<std::uint8_t>(2 * ansi::kTextColumns * ansi::kTextRows, 0x07); }

// Keys from the terminal, waiting for the first.
std::vector<ansi::TerminalKey> wait_for_keys(host::Terminal& terminal)
{
    std::vector<ansi::TerminalKey> keys;
    while (keys.empty()) {
        pollfd wait {terminal.input_fd(), POLLIN, 0};
        poll(&wait, 1, 5000);
        keys = terminal.read_keys();
    }
    return keys;
}

// In the child, on the terminal: shows a screen, reports the keys up to
// 'g', then ends as the case says.
int show_screen_and_report_keys(const EndingCase& c)
{
    std::unique_ptr<host::Terminal> terminal = host::Terminal::open();
    if (!terminal)
        return 50;
    const std::vector<std::uint8_t> cells = blank_screen();
    terminal->show_text_screen(cells.data(), 0, 0);
    const char ready[] = "READY";
    if (write(STDOUT_FILENO, ready, sizeof ready - 1) < 0)
        return 51;
    std::string names;
    while (names.find("g ") == std::string::npos)
        names += key_names(wait_for_keys(*terminal));
    const std::string line = "KEYS " + names + "\n";
    if (write(STDOUT_FILENO, line.data(), line.size()) < 0)
        return 52;
    switch (c.ending) {
    case Ending::destructor: terminal.reset(); return 0;
    case Ending::exit_call: std::exit(0);
    case Ending::signal: raise(c.signal_number); break;
    case Ending::fault: raise(SIGSEGV); break;
    }
    return 53;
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
        TerminalRun run([&] { return show_screen_and_report_keys(c); });
        ASSERT_TRUE(run.started()) << c.name;
        ASSERT_TRUE(run.wait_for_output("READY")) << c.name;
        const termios during = run.modes();
        EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG), 0u) << c.name;
        EXPECT_NE(during.c_oflag & OPOST, 0u) << c.name;

        // Esc alone, told from an arrow by the pause after it (were the
        // bytes read together, Esc g would still be these keys); Ctrl-C is
        // a key.
        run.type("\x1b[A");
        run.type("\x1b");
        usleep(100000);
        run.type("\x03g");
        EXPECT_TRUE(run.wait_for_output("KEYS up esc ctrl-c g \r\n")) << c.name;
        EXPECT_EQ(run.finish(), c.signal_number == 0 ? 0 : 128 + c.signal_number) << c.name;
        EXPECT_EQ(run.settings(), run.settings_at_start()) << c.name;
        const std::string& output = run.output();
        const std::size_t entered = output.find("\x1b[?1049h");
        EXPECT_NE(entered, std::string::npos) << c.name;
        EXPECT_NE(output.find("\x1b[?25h\x1b[?7h\x1b[?1049l", entered), std::string::npos) << c.name;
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
    TerminalRun run([] {
        std::unique_ptr<host::Terminal> terminal = host::Terminal::open();
        const std::vector<std::uint8_t> cells = blank_screen();
        terminal->show_text_screen(cells.data(), 0, 0);
        for (const char* mark : {"[SAME]", "[RESIZED]"}) {
            wait_for_keys(*terminal);
            terminal->show_text_screen(cells.data(), 0, 0);
            if (write(STDOUT_FILENO, mark, std::strlen(mark)) < 0)
                return 1;
        }
        return 0;
    });
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.wait_for_output("\x1b[?25h"));
    run.type("x");
    ASSERT_TRUE(run.wait_for_output("[SAME]"));
    run.resize(30, 100);
    run.type("x");
    ASSERT_TRUE(run.wait_for_output("[RESIZED]"));
    EXPECT_EQ(run.finish(), 0);

    const std::string& output = run.output();
    const std::size_t same = output.find("[SAME]");
    const std::size_t resized = output.find("[RESIZED]");
    const std::string before_resize = output.substr(0, same);
    EXPECT_EQ(before_resize.find("\x1b[2J", before_resize.find("\x1b[2J") + 1), std::string::npos);
    EXPECT_EQ(occurrences(before_resize, "\u2022"), 2000u);  // character 07h in every cell
    const std::string redraw = output.substr(same, resized - same);
    EXPECT_NE(redraw.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(occurrences(redraw, "\u2022"), 2000u);
}

// An ending signal that the program takes as a request leaves the terminal
// raw: the program goes on, and puts it back when it ends.
TEST(Terminal, SignalThatTheProgramTakesLeavesTheTerminalRaw)
{
    test_support::TerminalRunOptions options;
    options.args = {"take-end-requests"};
    TerminalRun run(SCREEN_PROBE_BINARY, options);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.wait_for_output("\x1b[?25h"));  // the screen is up
    run.send_signal(SIGTERM);
    ASSERT_TRUE(run.wait_for_output("HANDLED"));
    EXPECT_EQ(run.modes().c_lflag & ICANON, 0u);
    EXPECT_EQ(run.output().find("\x1b[?1049l"), std::string::npos);

    run.type("q");
    EXPECT_EQ(run.finish(), 0);
    EXPECT_NE(run.modes().c_lflag & ICANON, 0u);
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
