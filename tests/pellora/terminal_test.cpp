// The tester in a real terminal: tmux runs the built program, types the
// selections and shows what the terminal shows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/outside_tool.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace {

std::string find_on_path(const std::string& name)
{
    std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    for (std::string folder; std::getline(path, folder, ':');) {
        const std::string candidate = folder + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// One tmux server of its own, removed with the test.
class Tmux {
public:
    Tmux() : m_program(find_on_path("tmux")), m_socket("pellora-test-" + std::to_string(getpid())) {}
    ~Tmux() { run({"kill-server"}); }

    test_support::ProcessResult run(std::vector<std::string> args) const
    {
        args.insert(args.begin(), {"-L", m_socket});
        test_support::ProcessOptions options;
        options.args = args;
        return test_support::run_process(m_program, options);
    }

    std::string pane() const { return run({"capture-pane", "-p", "-t", "pellora"}).out; }

    // Waits until the check holds; a generous limit only keeps a broken run
    // from hanging the suite.
    template <class Check>
    bool wait_for(Check check) const
    {
        for (int i = 0; i < 400; ++i) {
            if (check())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    bool wait_for_text(const std::string& text) const
    {
        return wait_for([&] { return pane().find(text) != std::string::npos; });
    }

private:
    std::string m_program;
    std::string m_socket;
};

const char* const kMenu =
    "Pellora - DAC divider test program\n"
    "Buffer size:  65526    Dividers:  713 (play), 70 (record)\n"
    "Select one:\n"
    "  1  Record\n"
    "  2  Play\n"
    "  3  Set buffer size\n"
    "  4  Set playback divider\n"
    "  5  Set recording divider\n"
    "  6  Write buffer to disk\n"
    "  7  Increment playback divider and play\n"
    "  8  Decrement playback divider and play\n"
    "  9  Halt program\n"
    "\n"
    "Enter your selection:\n";

TEST(PelloraTerminal, ShowsTheMenuTakesTypedSelectionsAndRestoresTheTerminal)
{
    REQUIRE_TOOL("tmux");
    test_support::TempDir dir;
    dir.write("run.sh", "stty -g > before.txt\n"
                        "VPC_DAC_IN=silence VPC_DAC_OUT=null '" PELLORA_BINARY "'\n"
                        "echo $? > exit.txt\n"
                        "stty -g > after.txt\n"
                        "touch done\n"
                        "exec sleep 60\n");
    Tmux tmux;
    const auto started = tmux.run({"new-session", "-d", "-x", "80", "-y", "25", "-s", "pellora", "-c", dir.path(),
                                   "sh " + dir.file("run.sh")});
    ASSERT_EQ(started.exit_code, 0) << started.err;

    ASSERT_TRUE(tmux.wait_for_text("Enter your selection:")) << tmux.pane();
    EXPECT_EQ(tmux.pane().substr(0, std::string(kMenu).size()), kMenu);

    tmux.run({"send-keys", "-t", "pellora", "3", "Enter"});
    ASSERT_TRUE(tmux.wait_for_text("Enter sound buffer size:")) << tmux.pane();
    tmux.run({"send-keys", "-t", "pellora", "1000x", "BSpace", "Enter"});
    ASSERT_TRUE(tmux.wait_for_text("Buffer size:   1000    Dividers:")) << tmux.pane();

    // Ctrl-C is a key like any other control key here, and ignored.
    tmux.run({"send-keys", "-t", "pellora", "9", "C-c", "Enter"});
    ASSERT_TRUE(tmux.wait_for([&] { return dir.exists("done"); })) << tmux.pane();
    EXPECT_EQ(dir.read("exit.txt"), "0\n");
    EXPECT_EQ(dir.read("after.txt"), dir.read("before.txt")) << "the terminal modes are put back";
    EXPECT_EQ(tmux.run({"display", "-p", "-t", "pellora", "#{alternate_on}"}).out, "0\n");
}

}  // namespace
