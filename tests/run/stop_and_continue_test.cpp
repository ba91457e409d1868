// A stop from outside (SIGTSTP, SIGTTIN) and the shell's fg and bg, in tmux
// with a shell that controls jobs. Every program that holds the terminal in a mode
// of its own gives it back to the shell before it stops (its modes as they
// were, the main screen, the cursor shown), takes it back once it is in the
// foreground again (PELLORA draws its screen anew), so that keys work at
// once, and leaves it alone while it goes on in the background. While a
// program is stopped, machine time stands still.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/pellora/tmux_window.h"
#include "tests/support/outside_tool.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_builder.h"

namespace {

using pellora_test::Tmux;
using test_support::TempDir;

// A shell of its own at the pane, with job control, in the folder.
std::string shell_script(const std::string& settings, const std::string& shell)
{
    return "export PS1='shell> ' " + settings + "\nexec " + shell + " -i\n";
}

// The window's terminal, as the shell and the program share it.
class Window {
public:
    Window(const TempDir& dir, const std::string& settings, const std::string& shell = "sh") : m_dir(dir)
    {
        m_started = m_tmux.start(dir, shell_script(settings, shell), 80, 25) &&
                    m_tmux.wait_for([&] { return !tty().empty(); }) && m_tmux.wait_for_text("shell>");
        m_modes_at_start = modes();
    }

    bool started() const { return m_started; }
    const Tmux& tmux() const { return m_tmux; }
    const std::string& modes_at_start() const { return m_modes_at_start; }

    std::string tty() const
    {
        std::string name = m_tmux.run({"display", "-p", "-t", "pellora", "#{pane_tty}"}).out;
        while (!name.empty() && name.back() == '\n')
            name.pop_back();
        return name;
    }
    std::string modes() const { return stty({"-g"}); }
    bool raw() const { return stty({"-a"}).find("-icanon") != std::string::npos; }
    bool on_alternate_screen() const { return flag("alternate_on"); }
    bool cursor_shown() const { return flag("cursor_flag"); }

    void type(const std::vector<std::string>& keys) const
    {
        std::vector<std::string> args = {"send-keys", "-t", "pellora"};
        args.insert(args.end(), keys.begin(), keys.end());
        m_tmux.run(args);
    }

    // Runs the command at the shell, noting the process it becomes.
    void run(const std::string& command) const
    {
        type({"sh -c 'echo $$ > pid; exec " + command + "'", "Enter"});
    }
    pid_t pid() const
    {
        pid_t pid = -1;
        std::ifstream(m_dir.file("pid")) >> pid;
        return pid;
    }

    // The program's state letter in /proc: T when it is stopped.
    char state() const
    {
        std::string stat;
        std::getline(std::ifstream("/proc/" + std::to_string(pid()) + "/stat"), stat);
        const std::size_t after_name = stat.rfind(')');
        return after_name == std::string::npos || after_name + 2 >= stat.size() ? '?' : stat[after_name + 2];
    }
    // The program has ended and the shell has taken its status.
    bool ended() const { return pid() > 0 && kill(pid(), 0) != 0; }
    bool stop(int signal_number = SIGTSTP) const
    {
        if (pid() <= 0 || kill(pid(), signal_number) != 0)
            return false;
        return m_tmux.wait_for([&] { return state() == 'T'; });
    }

private:
    std::string stty(std::vector<std::string> args) const
    {
        args.insert(args.end(), {"-F", tty()});
        test_support::ProcessOptions options;
        options.args = args;
        return test_support::run_process(test_support::find_tool("stty"), options).out;
    }
    bool flag(const std::string& name) const
    {
        return m_tmux.run({"display", "-p", "-t", "pellora", "#{" + name + "}"}).out == "1\n";
    }

    const TempDir& m_dir;
    Tmux m_tmux;
    bool m_started = false;
    std::string m_modes_at_start;
};

// How a program shows that it reads keys: the keys, then what follows them.
struct KeysWork {
    std::vector<std::string> keys;
    std::string shown;
};

struct Interactive {
    std::string name;
    std::string settings;
    std::string command;  // with the binary's path
    std::string waiting;  // shown once it waits for keys
    bool redraws;         // draws its screen anew when taken back
    KeysWork after_fg;
    KeysWork after_bg_fg;
    std::vector<std::string> finish;
};

std::vector<Interactive> interactive_programs()
{
    const std::string quiet_machine = "VPC_DAC_IN=silence VPC_DAC_OUT=null";
    return {
        {"pellora", "VPC_CLOCK=virtual " + quiet_machine, PELLORA_BINARY, "Enter your selection:", true,
         {{"3", "Enter"}, "Enter sound buffer size:"},
         {{"100", "Enter"}, "Buffer size:    100"},
         {"9", "Enter"}},
        {"murlek", "VPC_CLOCK=real VPC_DAC_IN=tone:440 VPC_DAC_OUT=null", std::string(MURLEK_BINARY) + " --quiet /N take",
         "Press a key to begin recording.", false, {{"x"}, "Press a key to stop recording."},
         {{"y"}, "Recording complete."}, {}},
        {"zinto", "", std::string(ZINTO_BINARY) + " in.wav out.wav", "Mix to mono? (Y/n)", false,
         {{"n", "Enter"}, "Convert to 8-bit? (Y/n)"},
         {{"n", "Enter"}, "Halve sampling rate? (y/N)"},
         {"Enter"}},
    };
}

void PrintTo(const Interactive& program, std::ostream* out) { *out << program.name; }

class StopAndContinue : public testing::TestWithParam<Interactive> {};

TEST_P(StopAndContinue, GiveTheTerminalBackAndTakeItAgainInTheForeground)
{
    REQUIRE_TOOL("tmux");
    const Interactive& program = GetParam();
    TempDir dir;
    dir.write("in.wav", wav_builder::pcm_wav({1, 8000, 8}, wav_builder::samples({1, 2, 3, 4}, 1)));
    Window window(dir, program.settings);
    ASSERT_TRUE(window.started());
    const Tmux& tmux = window.tmux();
    window.run(program.command);
    ASSERT_TRUE(tmux.wait_for_text(program.waiting) && tmux.wait_for([&] { return window.raw(); })) << tmux.pane();

    const auto expect_given_back = [&](const char* when) {
        EXPECT_EQ(window.modes(), window.modes_at_start()) << when;
        EXPECT_FALSE(window.on_alternate_screen()) << when;
        EXPECT_TRUE(window.cursor_shown()) << when;
    };
    const auto expect_keys_work = [&](const KeysWork& keys, const char* when) {
        ASSERT_TRUE(tmux.wait_for([&] { return window.raw(); })) << when;
        if (program.redraws) {
            EXPECT_TRUE(tmux.wait_for_text(program.waiting)) << when << ":\n" << tmux.pane();
        }
        window.type(keys.keys);
        EXPECT_TRUE(tmux.wait_for_text(keys.shown)) << when << ":\n" << tmux.pane();
    };

    ASSERT_TRUE(window.stop());
    expect_given_back("stopped");
    window.type({"fg", "Enter"});
    expect_keys_work(program.after_fg, "after fg");

    // SIGTTIN and SIGTTOU stop a program as SIGTSTP does.
    ASSERT_TRUE(window.stop(SIGTTIN));
    window.type({"bg", "Enter"});
    ASSERT_TRUE(tmux.wait_for([&] { return window.state() != 'T'; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    expect_given_back("in the background");
    if (program.redraws) {
        EXPECT_EQ(tmux.pane().find(program.waiting), std::string::npos) << tmux.pane();
    }
    window.type({"fg", "Enter"});
    expect_keys_work(program.after_bg_fg, "after bg and fg");

    if (!program.finish.empty())
        window.type(program.finish);
    // Typed while the program still reads keys, the line would be its keys.
    ASSERT_TRUE(tmux.wait_for([&] { return window.ended(); })) << tmux.pane();
    window.type({"echo \"exit $?\" > exit.txt", "Enter"});
    ASSERT_TRUE(tmux.wait_for([&] { return dir.exists("exit.txt"); })) << tmux.pane();
    EXPECT_EQ(dir.read("exit.txt"), "exit 0\n");
    EXPECT_EQ(window.modes(), window.modes_at_start());
}

INSTANTIATE_TEST_SUITE_P(EachProgramThatReadsKeys, StopAndContinue, testing::ValuesIn(interactive_programs()),
                         [](const testing::TestParamInfo<Interactive>& param_info) { return param_info.param.name; });

// SIGSTOP cannot be seen coming, so the terminal stays as the program set
// it; its reads still wait for a key, and a shell that leaves the modes as
// it finds them (dash) reads its next command instead of ending at once.
// With the modes raw, a line ends at Ctrl-J. fg brings the program back,
// its screen drawn anew and its keys working.
TEST(StopAndContinue, AStopThatCannotBeSeenComingLeavesTheShellReadingCommands)
{
    REQUIRE_TOOL("tmux");
    REQUIRE_TOOL("dash");
    const Interactive program = interactive_programs().front();
    TempDir dir;
    Window window(dir, program.settings, "dash");
    ASSERT_TRUE(window.started());
    const Tmux& tmux = window.tmux();
    window.run(program.command);
    ASSERT_TRUE(tmux.wait_for_text(program.waiting) && tmux.wait_for([&] { return window.raw(); })) << tmux.pane();
    ASSERT_TRUE(window.stop(SIGSTOP));
    // Reads that came back empty would have ended the shell by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    window.type({"echo alive > alive.txt", "C-j"});
    ASSERT_TRUE(tmux.wait_for([&] { return dir.exists("alive.txt"); })) << tmux.pane();
    window.type({"fg", "C-j"});
    ASSERT_TRUE(tmux.wait_for([&] { return window.state() != 'T'; }));
    EXPECT_TRUE(tmux.wait_for_text(program.waiting)) << tmux.pane();
    window.type(program.after_fg.keys);
    EXPECT_TRUE(tmux.wait_for_text(program.after_fg.shown)) << tmux.pane();
    window.type(program.after_bg_fg.keys);
    EXPECT_TRUE(tmux.wait_for_text(program.after_bg_fg.shown)) << tmux.pane();
    window.type(program.finish);
    ASSERT_TRUE(tmux.wait_for([&] { return window.ended(); })) << tmux.pane();
    window.type({"echo \"exit $?\" > exit.txt", "Enter"});
    ASSERT_TRUE(tmux.wait_for([&] { return dir.exists("exit.txt"); })) << tmux.pane();
    EXPECT_EQ(dir.read("exit.txt"), "exit 0\n");
}

// On the real clock a recording of about one second, a stop of four, and
// about one more second: the file holds two seconds, not six.
TEST(StopAndContinue, MachineTimeStandsStillWhileStopped)
{
    REQUIRE_TOOL("tmux");
    TempDir dir;
    Window window(dir, "VPC_CLOCK=real VPC_DAC_IN=tone:440 VPC_DAC_OUT=null");
    ASSERT_TRUE(window.started());
    const Tmux& tmux = window.tmux();
    window.run(std::string(MURLEK_BINARY) + " --quiet /N take");
    ASSERT_TRUE(tmux.wait_for_text("Press a key to begin recording.") && tmux.wait_for([&] { return window.raw(); }));
    window.type({"x"});
    ASSERT_TRUE(tmux.wait_for_text("Press a key to stop recording."));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(window.stop());
    std::this_thread::sleep_for(std::chrono::seconds(4));
    window.type({"fg", "Enter"});
    ASSERT_TRUE(tmux.wait_for([&] { return window.raw(); }));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    window.type({"y"});
    ASSERT_TRUE(tmux.wait_for_text("Recording complete.")) << tmux.pane();

    constexpr std::size_t kHeaderBytes = 44;
    constexpr std::size_t kRateHz = 11000;
    const std::size_t recorded = dir.read("take.wav").size() - kHeaderBytes;
    EXPECT_GT(recorded, kRateHz * 3 / 2);
    EXPECT_LT(recorded, kRateHz * 4) << "the four seconds stopped were recorded";
}

}  // namespace
