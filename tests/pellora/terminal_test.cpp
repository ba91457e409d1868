// The tester in a real terminal: tmux runs the built program, types the
// selections and shows what the terminal shows.
#include <gtest/gtest.h>

#include <sys/stat.h>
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

// A tmux server, removed with the test.
class Tmux {
public:
    // A server of its own for each test, so that none meets the one before
    // it on its way out.
    Tmux()
        : m_program(find_on_path("tmux")),
          m_socket("pellora-test-" + std::to_string(getpid()) + "-" + std::to_string(s_servers++))
    {
    }
    ~Tmux() { run({"kill-server"}); }

    test_support::ProcessResult run(std::vector<std::string> args) const
    {
        args.insert(args.begin(), {"-L", m_socket});
        test_support::ProcessOptions options;
        options.args = args;
        return test_support::run_process(m_program, options);
    }

    std::string pane() const { return run({"capture-pane", "-p", "-t", "pellora"}).out; }
    // The pane with what has scrolled out of it.
    std::string history() const { return run({"capture-pane", "-p", "-S", "-100", "-t", "pellora"}).out; }

    // Runs the script in folder, in a window of this size.
    bool start(const test_support::TempDir& folder, const std::string& script, int columns, int rows) const
    {
        folder.write("run.sh", script);
        return run({"new-session", "-d", "-x", std::to_string(columns), "-y", std::to_string(rows), "-s", "pellora",
                    "-c", folder.path(), "sh " + folder.file("run.sh")})
                   .exit_code == 0;
    }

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
    static inline int s_servers = 0;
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

// A shell script that runs the tester with these settings, keeping the
// terminal's modes from before and after it, and its exit code.
std::string script(const std::string& settings)
{
    return "stty -g > before.txt\n" + settings + " '" PELLORA_BINARY "'\n"
           "echo $? > exit.txt\n"
           "stty -g > after.txt\n"
           "touch done\n"
           "exec sleep 60\n";
}

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

TEST(PelloraTerminal, ShowsTheMenuTakesTypedSelectionsAndRestoresTheTerminal)
{
    REQUIRE_TOOL("tmux");
    test_support::TempDir dir;
    Tmux tmux;
    ASSERT_TRUE(tmux.start(dir, script("VPC_DAC_IN=silence VPC_DAC_OUT=null"), 80, 25));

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

// On 12 rows of 60 columns the screen is cut: the rows up to the prompt's
// stay in view, and one notice says so once the terminal is given back.
TEST(PelloraTerminal, ASmallTerminalKeepsThePromptInViewWithOneNotice)
{
    REQUIRE_TOOL("tmux");
    test_support::TempDir dir;
    Tmux tmux;
    ASSERT_TRUE(tmux.start(dir, script("VPC_DAC_IN=silence VPC_DAC_OUT=null"), 60, 12));
    ASSERT_TRUE(tmux.wait_for_text("Enter your selection:")) << tmux.pane();
    const std::string menu = kMenu;
    EXPECT_EQ(tmux.pane().substr(0, menu.size() - menu.find("Select one:")), menu.substr(menu.find("Select one:")));
    EXPECT_EQ(tmux.pane().find("smaller"), std::string::npos);

    tmux.run({"send-keys", "-t", "pellora", "9", "Enter"});
    ASSERT_TRUE(tmux.wait_for([&] { return dir.exists("done"); })) << tmux.pane();
    EXPECT_EQ(dir.read("exit.txt"), "0\n");
    EXPECT_EQ(dir.read("after.txt"), dir.read("before.txt"));
    const std::string history = tmux.history();
    EXPECT_EQ(occurrences(history, "The terminal is smaller than the screen's 80x25"), 1u) << history;
    EXPECT_GT(history.find("The terminal is smaller"), history.find("Enter your selection:")) << history;
}

// Playback on the real clock with no sound device: the notice that says so
// is held while the menu is on the terminal, and follows it afterwards.
TEST(PelloraTerminal, ADeviceNoticeWaitsUntilTheScreenIsGivenBack)
{
    REQUIRE_TOOL("tmux");
    test_support::TempDir dir;
    mkdir(dir.file("alsa").c_str(), 0755);
    dir.write("alsa/asoundrc", "pcm.!default { type hw card 31 }\n");
    Tmux tmux;
    const std::string no_device = "HOME='" + dir.path() + "' XDG_CONFIG_HOME='" + dir.path() + "'";
    ASSERT_TRUE(tmux.start(dir, script(no_device + " VPC_DAC_IN=silence"), 80, 25));
    ASSERT_TRUE(tmux.wait_for_text("Enter your selection:")) << tmux.pane();
    tmux.run({"send-keys", "-t", "pellora", "3", "Enter", "100", "Enter"});
    ASSERT_TRUE(tmux.wait_for_text("Buffer size:    100")) << tmux.pane();
    // Play, then a selection that asks, so that the question shows that
    // the playback is over.
    tmux.run({"send-keys", "-t", "pellora", "2", "Enter", "3", "Enter"});
    ASSERT_TRUE(tmux.wait_for_text("Enter sound buffer size:")) << tmux.pane();
    EXPECT_EQ(tmux.pane().find("VPC_DAC_OUT"), std::string::npos) << tmux.pane();

    tmux.run({"send-keys", "-t", "pellora", "100", "Enter", "9", "Enter"});
    ASSERT_TRUE(tmux.wait_for([&] { return dir.exists("done"); })) << tmux.pane();
    const std::string history = tmux.history();
    EXPECT_EQ(occurrences(history, "VPC_DAC_OUT: no playback device ("), 1u) << history;
    EXPECT_GT(history.find("VPC_DAC_OUT"), history.find("Enter your selection:")) << history;
}

}  // namespace
