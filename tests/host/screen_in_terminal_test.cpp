// The text screen as a real terminal emulator (tmux) shows it: positions,
// code page 437 glyphs, the cursor, and the normal screen back at the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/outside_tool.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace {

// Drives a tmux server of its own through a socket in the test's directory, so other tmux sessions
// are not touched; the destructor ends that server and whatever still runs in it.
class Tmux {
public:
    explicit Tmux(const test_support::TempDir& dir) : m_socket(dir.file("tmux.sock")) {}
    ~Tmux() { run({"kill-server"}); }

    test_support::ProcessResult run(const std::vector<std::string>& args) const
    {
        test_support::ProcessOptions options;
        options.args = {"tmux", "-S", m_socket};
        options.args.insert(options.args.end(), args.begin(), args.end());
        // The UTF-8 locale lets tmux print the line-drawing glyphs as such; an empty TMUX hides a
        // session the test itself may be running in.
        options.env = {{"LANG", "C.UTF-8"}, {"TMUX", ""}};
        return test_support::run_process("/usr/bin/env", options);
    }

    std::vector<std::string> screen() const
    {
        std::vector<std::string> lines;
        std::istringstream text(run({"capture-pane", "-p"}).out);
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

    // Waits (up to ten seconds) until the screen holds text.
    std::vector<std::string> screen_with(const std::string& text) const
    {
        for (int turn = 0; turn < 200; ++turn) {
            const std::vector<std::string> lines = screen();
            for (const std::string& line : lines)
                if (line.find(text) != std::string::npos)
                    return lines;
            usleep(50000);
        }
        // After 200 turns of 50 ms the last screen is returned without the text, so the caller's
        // own checks must report the failure.
        return screen();
    }

private:
    std::string m_socket;
};

TEST(ScreenInTerminal, TmuxShowsTheScreenAndTheNormalScreenAfterIt)
{
    REQUIRE_TOOL("tmux");
    test_support::TempDir dir;
    // Declared after dir, so the server is killed before dir is destroyed.
    Tmux tmux(dir);
    // The final sleep keeps the pane open: once its command ended, tmux would close it and leave
    // nothing to capture.
    const std::string command = std::string("echo BEFORE; ") + SCREEN_PROBE_BINARY + "; echo AFTER $?; sleep 60";
    ASSERT_EQ(tmux.run({"new-session", "-d", "-x", "80", "-y", "25", "sh", "-c", command}).exit_code, 0);

    const std::vector<std::string> shown = tmux.screen_with("HELLO");
    ASSERT_EQ(shown.size(), 25u);
    EXPECT_EQ(shown[0], "\u2554" + std::string(78, ' ') + "\u2557");
    EXPECT_EQ(shown[2], "     HELLO");
    EXPECT_EQ(shown[24], std::string(79, ' ') + "Z");  // the last cell, without a scroll
    // Row, then column, both from 0.
    EXPECT_EQ(tmux.run({"display", "-p", "#{cursor_y} #{cursor_x}"}).out, "10 20\n");

    tmux.run({"send-keys", "q"});
    const std::vector<std::string> after = tmux.screen_with("AFTER");
    ASSERT_GE(after.size(), 2u);
    // BEFORE is back in the top row with AFTER right below it, so the probe's screen left nothing
    // behind; the 0 is its exit status.
    EXPECT_EQ(after[0], "BEFORE");
    EXPECT_EQ(after[1], "AFTER 0");
}

}  // namespace
