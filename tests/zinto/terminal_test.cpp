// Answers typed at a terminal: the line editor and the terminal's settings
// on every end.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "bytes/little_endian.h"
#include "tests/support/temp_dir.h"
#include "tests/zinto/wav_builder.h"
#include "wav/wav_header.h"

namespace {

using namespace zinto_test;
using test_support::TempDir;

// zinto on a pseudo-terminal: keys are typed only once the prompt is out
// and the terminal has left canonical mode, as a user would type them.
class TerminalRun {
public:
    explicit TerminalRun(const std::string& folder)
    {
        m_pid = forkpty(&m_master, nullptr, nullptr, nullptr);
        if (m_pid == 0) {
            if (chdir(folder.c_str()) != 0)
                _exit(126);
            char* argv[] = {const_cast<char*>(ZINTO_BINARY), const_cast<char*>("in.wav"),
                            const_cast<char*>("out.wav"), nullptr};
            char* envp[] = {nullptr};
            execve(ZINTO_BINARY, argv, envp);
            _exit(127);
        }
    }

    ~TerminalRun()
    {
        if (m_pid > 0 && !m_reaped) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        close(m_master);
    }

    bool started() const { return m_pid > 0; }

    // Reads output until it ends with text and the line editor is waiting.
    bool wait_for_prompt(const std::string& text)
    {
        while (!ends_with(m_output, text)) {
            if (!read_some())
                return false;
        }
        for (int turn = 0; turn < 5000; ++turn) {
            if (!canonical())
                return true;
            usleep(1000);
        }
        return false;
    }

    void type(const std::string& keys) { ASSERT_EQ(write(m_master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }

    int finish()
    {
        while (read_some()) {
        }
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_reaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    void signal_child(int number) { kill(m_pid, number); }

    // The terminal's own settings, as the program left them.
    bool canonical() const
    {
        termios t{};
        return tcgetattr(m_master, &t) == 0 && (t.c_lflag & ICANON) && (t.c_lflag & ECHO) && (t.c_lflag & ISIG);
    }

    // What the terminal showed, without the CRs its output processing adds.
    std::string shown() const
    {
        std::string out;
        for (char c : m_output) {
            if (c != '\r')
                out += c;
        }
        return out;
    }

private:
    static bool ends_with(const std::string& s, const std::string& tail)
    {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    }

    bool read_some()
    {
        pollfd ready{m_master, POLLIN, 0};
        if (poll(&ready, 1, 10000) <= 0)
            return false;
        char buffer[4096];
        const ssize_t n = read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        m_output.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    int m_master = -1;
    pid_t m_pid = -1;
    bool m_reaped = false;
    std::string m_output;
};

const std::string kReport = "Input file:  in.wav\n\t2 channels\n\t8000 samples per second (Hz)\n\t16 bits per channel\n"
                            "\tsamples are signed\n\n";

std::string make_input(const TempDir& dir)
{
    dir.write("in.wav", pcm_wav({2, 8000, 16}, samples({100, 200, 300, 400}, 2)));
    return dir.path();
}

TEST(TerminalAnswers, EditorKeepsOneCharacterAndBackspaceRemovesIt)
{
    TempDir dir;
    TerminalRun run(make_input(dir));
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.wait_for_prompt("(Y/n)  "));
    run.type("x\x7fn\r");  // a typo, erased, then no
    ASSERT_TRUE(run.wait_for_prompt("(Y/n)  "));
    run.type("nyy\x1b[A\r");  // only the first character is kept; an arrow key is no text
    ASSERT_TRUE(run.wait_for_prompt("(y/N)  "));
    run.type("\x7f\x7fY\r");
    EXPECT_EQ(run.finish(), 0);
    EXPECT_TRUE(run.canonical());
    EXPECT_EQ(run.shown(), kReport + "        Mix to mono? (Y/n)  x\b \bn\n   Convert to 8-bit? (Y/n)  n\n"
                                     "Halve sampling rate? (y/N)  Y\n");
    const std::string out = dir.read("out.wav");
    ASSERT_EQ(out.size(), 48u);
    EXPECT_EQ(little_endian::get_u16(reinterpret_cast<const std::uint8_t*>(out.data()) + 22), 2);  // not mixed
    EXPECT_EQ(little_endian::get_u32(reinterpret_cast<const std::uint8_t*>(out.data()) + 24), 4000u);
}

TEST(TerminalAnswers, CtrlCEndsTheProgramAndRestoresTheTerminal)
{
    TempDir dir;
    TerminalRun run(make_input(dir));
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.wait_for_prompt("(Y/n)  "));
    run.type("y\x03");
    EXPECT_EQ(run.finish(), 255);
    EXPECT_TRUE(run.canonical());
}

TEST(TerminalAnswers, AnEndingSignalRestoresTheTerminal)
{
    for (int number : {SIGTERM, SIGHUP}) {
        TempDir dir;
        TerminalRun run(make_input(dir));
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.wait_for_prompt("(Y/n)  "));
        run.signal_child(number);
        EXPECT_EQ(run.finish(), 128 + number);
        EXPECT_TRUE(run.canonical()) << number;
    }
}

}  // namespace
