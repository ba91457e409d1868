/*
 * Forks a child whose controlling terminal and standard streams are one pseudo-terminal, while the
 * test keeps the master side to type, read and inspect settings. Output is collected only when a
 * waiting call or finish reads it, and it piles up in one string that the searches scan from its
 * start. The process id and the reaped flag decide what the destructor still has to do: a child
 * not yet reaped is killed and waited for.
 */
#include "tests/support/terminal_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

#include "tests/support/child_environment.h"

namespace test_support {

namespace {

// Serves as a poll timeout and as a count of turns of about a millisecond, so each use comes to
// roughly ten seconds.
constexpr int kQuietMilliseconds = 10000;

// In the child: a session of its own on the terminal, signals as a fresh
// shell would leave them, in the folder asked for.
void take_terminal(int master, int slave, const TerminalRunOptions& options)
{
    // Closed by hand because a child that runs the test's own code never calls exec, so
    // close-on-exec would not do it.
    close(master);
    // Must come before TIOCSCTTY, which needs a session leader without a controlling terminal.
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        dup2(slave, fd);
    // The slave may itself be descriptor 0, 1 or 2 if the test had that one closed; closing it
    // would then lose a standard stream.
    if (slave > STDERR_FILENO)
        close(slave);
    // The signal mask and ignored signals survive both fork and execve, so the test's own would
    // otherwise reach the program.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int s = 1; s < NSIG; ++s)
        signal(s, SIG_DFL);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0)
        _exit(126);
}

[[noreturn]] void exec_program(const std::string& program, const TerminalRunOptions& options)
{
    std::vector<std::string> argv_texts{program};
    argv_texts.insert(argv_texts.end(), options.args.begin(), options.args.end());
    std::vector<std::string> env_texts;
    // Nothing is inherited from the test: an empty map gives an empty environment.
    for (const auto& [name, value] : options.env)
        env_texts.push_back(name + "=" + value);
    std::vector<char*> argv = pointers(argv_texts);
    std::vector<char*> envp = pointers(env_texts);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
}

}  // namespace

TerminalRun::TerminalRun(const std::string& program, const TerminalRunOptions& options)
{
    start(options, [&] { exec_program(program, options); });
}

TerminalRun::TerminalRun(const std::function<int()>& child, const TerminalRunOptions& options)
{
    // _exit keeps the child from returning into the test runner it was forked from.
    start(options, [&] { _exit(child()); });
}

void TerminalRun::start(const TerminalRunOptions& options, const std::function<void()>& in_child)
{
    winsize size {};
    size.ws_row = static_cast<unsigned short>(options.rows);
    size.ws_col = static_cast<unsigned short>(options.columns);
    int slave = -1;
    // On failure m_pid stays -1, as it does when fork fails, and started() reports false.
    if (openpty(&m_master, &slave, nullptr, nullptr, &size) != 0)
        return;
    fcntl(m_master, F_SETFD, FD_CLOEXEC);
    // Read before the fork, so the child cannot have changed anything yet.
    m_settings_at_start = settings();
    m_pid = fork();
    if (m_pid == 0) {
        take_terminal(m_master, slave, options);
        in_child();
        _exit(127);
    }
    // Only the child holds the terminal's side now, so reading the master
    // ends when the program and everything it started have ended.
    close(slave);
}

TerminalRun::~TerminalRun()
{
    if (m_pid > 0 && !m_reaped) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_master >= 0)
        close(m_master);
}

// False means silence for the whole timeout, an error, or the end of the terminal; callers cannot
// tell which.
bool TerminalRun::read_some(int timeout_ms)
{
    pollfd ready {m_master, POLLIN, 0};
    if (poll(&ready, 1, timeout_ms) <= 0)
        return false;
    char buffer[4096];
    const ssize_t n = read(m_master, buffer, sizeof buffer);
    if (n <= 0)
        return false;
    m_output.append(buffer, static_cast<std::size_t>(n));
    return true;
}

bool TerminalRun::wait_for_output(const std::string& text)
{
    while (m_output.find(text) == std::string::npos) {
        // The time limit starts anew with every piece of output, so a program that keeps writing
        // is waited for longer.
        if (!read_some(kQuietMilliseconds))
            return false;
    }
    return true;
}

bool TerminalRun::wait_until_raw()
{
    for (int turn = 0; turn < kQuietMilliseconds; ++turn) {
        if (!canonical())
            return true;
        // Paces the loop and also drains output, so the program does not block on a full terminal
        // before it changes the modes.
        read_some(1);
    }
    return false;
}

void TerminalRun::type(const std::string& keys)
{
    const ssize_t ignored = write(m_master, keys.data(), keys.size());
    (void)ignored;
}

// Needs a started child, since kill takes -1 as every process the caller may signal.
void TerminalRun::send_signal(int number) { kill(m_pid, number); }

void TerminalRun::resize(int rows, int columns)
{
    winsize size {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(m_master, TIOCSWINSZ, &size);
}

termios TerminalRun::modes() const
{
    termios mode {};
    tcgetattr(m_master, &mode);
    return mode;
}

int TerminalRun::finish()
{
    // Output is drained first, because a program blocked on a full terminal could not end.
    while (read_some(kQuietMilliseconds)) {
    }
    int status = 0;
    for (int turn = 0; turn < kQuietMilliseconds; ++turn) {
        // WNOHANG bounds the wait. If the child outlives it, m_reaped stays false and the
        // destructor kills it.
        const pid_t reaped = waitpid(m_pid, &status, WNOHANG);
        if (reaped == m_pid) {
            m_reaped = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        usleep(1000);
    }
    return -1;
}

std::string TerminalRun::settings() const
{
    termios mode {};
    winsize size {};
    if (tcgetattr(m_master, &mode) != 0 || ioctl(m_master, TIOCGWINSZ, &size) != 0)
        return "no terminal";
    std::ostringstream text;
    text << std::hex << "iflag " << mode.c_iflag << " oflag " << mode.c_oflag << " cflag " << mode.c_cflag
         << " lflag " << mode.c_lflag << " line " << unsigned{mode.c_line} << " cc";
    for (cc_t c : mode.c_cc)
        text << ' ' << unsigned{c};
    text << std::dec << " speed " << cfgetispeed(&mode) << '/' << cfgetospeed(&mode) << " size " << size.ws_row
         << 'x' << size.ws_col;
    return text.str();
}

bool TerminalRun::canonical() const
{
    const termios mode = modes();
    // All three flags must be set, so a program that only turns echo off already counts as out of
    // canonical mode.
    return (mode.c_lflag & ICANON) != 0 && (mode.c_lflag & ECHO) != 0 && (mode.c_lflag & ISIG) != 0;
}

std::string TerminalRun::shown() const
{
    std::string out;
    for (char c : m_output) {
        // Drops every CR, including those the program wrote itself: "a\r\nb" becomes "a\nb".
        if (c != '\r')
            out += c;
    }
    return out;
}

}  // namespace test_support
