// Runs a built program, or code of the test's own in a child process, on a
// pseudo-terminal of its own, as a shell at a terminal would: the terminal
// is its controlling terminal and its standard input, output and error. The
// test types on the terminal, resizes it, sends signals, and reads what the
// terminal showed and how its settings were left.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace test_support {

struct TerminalRunOptions {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;  // the whole environment
    std::string cwd;                          // empty: the test's own
    int rows = 25;
    int columns = 80;
};

class TerminalRun {
public:
    TerminalRun(const std::string& program, const TerminalRunOptions& options);
    // The child runs the code, whose result is its exit code; of the
    // options only the folder and the size count.
    TerminalRun(const std::function<int()>& child, const TerminalRunOptions& options = {});
    ~TerminalRun();
    TerminalRun(const TerminalRun&) = delete;
    TerminalRun& operator=(const TerminalRun&) = delete;

    bool started() const { return m_pid > 0; }

    // Reads output until text has been shown; false when the program went
    // quiet for seconds first.
    bool wait_for_output(const std::string& text);
    // Waits until the program has taken the terminal out of canonical mode.
    bool wait_until_raw();
    // Both: a prompt written and the program reading keys behind it.
    bool wait_for_prompt(const std::string& text) { return wait_for_output(text) && wait_until_raw(); }

    void type(const std::string& keys);
    void send_signal(int number);
    // The terminal's new size; its foreground is told by SIGWINCH.
    void resize(int rows, int columns);

    // Reads the output to its end and gives the exit code, 128 + the signal
    // number when a signal ended the program, -1 when it did not end.
    int finish();

    // The terminal's modes now.
    termios modes() const;
    // Everything `stty -a` tells of the terminal: modes, control
    // characters, speeds and size.
    std::string settings() const;
    // The settings as they were before the program started.
    const std::string& settings_at_start() const { return m_settings_at_start; }
    bool canonical() const;

    const std::string& output() const { return m_output; }
    // The output without the CRs of the terminal's output processing.
    std::string shown() const;

private:
    // Opens the terminal and forks; in the child, in_child runs on it.
    void start(const TerminalRunOptions& options, const std::function<void()>& in_child);
    bool read_some(int timeout_ms);

    int m_master = -1;
    pid_t m_pid = -1;
    bool m_reaped = false;
    std::string m_settings_at_start;
    std::string m_output;
};

}  // namespace test_support
