// The tester in a real terminal: tmux runs the built program, types the
// selections and shows what the terminal shows.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "tests/pellora/menu_text.h"
#include "tests/pellora/tmux_window.h"
#include "tests/support/outside_tool.h"
#include "tests/support/temp_dir.h"

namespace {

using pellora_test::Tmux;

const std::string kMenu = pellora_test::menu_text();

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
    EXPECT_EQ(tmux.pane().substr(0, kMenu.size()), kMenu);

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

// On the real clock with no sound device, at a terminal of 24 rows: the
// notice that says so is on the menu's screen before anything is played,
// in a row that the menu leaves empty, and follows the screen once it is
// given back.
TEST(PelloraTerminal, ADeviceNoticeIsOnTheScreenBeforeThePlaybackAndFollowsIt)
{
    REQUIRE_TOOL("tmux");
    test_support::TempDir dir;
    mkdir(dir.file("alsa").c_str(), 0755);
    dir.write("alsa/asoundrc", "pcm.!default { type hw card 31 }\n");
    Tmux tmux;
    const std::string no_device = "HOME='" + dir.path() + "' XDG_CONFIG_HOME='" + dir.path() + "'";
    ASSERT_TRUE(tmux.start(dir, script(no_device + " VPC_DAC_IN=silence"), 80, 24));
    ASSERT_TRUE(tmux.wait_for_text("VPC_DAC_OUT: no playback device (")) << tmux.pane();
    const std::string menu = tmux.pane();
    EXPECT_EQ(menu.substr(0, menu.find("VPC_DAC_OUT")).find("Enter your selection:"),
              menu.substr(0, menu.find("VPC_DAC_OUT")).rfind("Enter your selection:"));
    EXPECT_EQ(menu.find('\n', menu.find("VPC_DAC_OUT")), menu.size() - 1) << "the notice is on the last row:\n" << menu;
    tmux.run({"send-keys", "-t", "pellora", "3", "Enter", "100", "Enter"});
    ASSERT_TRUE(tmux.wait_for_text("Buffer size:    100")) << tmux.pane();
    tmux.run({"send-keys", "-t", "pellora", "2", "Enter", "9", "Enter"});
    ASSERT_TRUE(tmux.wait_for([&] { return dir.exists("done"); })) << tmux.pane();
    const std::string history = tmux.history();
    EXPECT_EQ(occurrences(history, "VPC_DAC_OUT: no playback device ("), 1u) << history;
    EXPECT_GT(history.find("VPC_DAC_OUT"), history.find("Enter your selection:")) << history;
}

// A WAV output that fails during the playback (the file-size limit): its
// line waits for the menu's screen to be given back too.
TEST(PelloraTerminal, AFailedWavOutputIsToldAfterTheScreen)
{
    REQUIRE_TOOL("tmux");
    test_support::TempDir dir;
    Tmux tmux;
    ASSERT_TRUE(tmux.start(dir,
                           script("ulimit -f 4\nVPC_CLOCK=virtual VPC_DAC_IN=silence VPC_DAC_OUT=wav:out.wav "
                                  "VPC_KEYS='0.5:2\\r;20:9\\r'"),
                           80, 25));
    ASSERT_TRUE(tmux.wait_for([&] { return dir.exists("done"); })) << tmux.pane();
    EXPECT_EQ(dir.read("exit.txt"), "0\n");
    const std::string history = tmux.history();
    EXPECT_EQ(occurrences(history, "VPC_DAC_OUT: cannot write out.wav: File too large; the rest"), 1u) << history;
    EXPECT_GT(history.find("VPC_DAC_OUT"), history.find("Enter your selection:")) << history;
}

}  // namespace
