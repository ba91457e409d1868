// Answers typed at a terminal: the line editor and the terminal's settings
// on every end.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "tests/pellora/tmux_window.h"
#include "tests/support/outside_tool.h"
#include "tests/support/temp_dir.h"
#include "tests/support/terminal_run.h"
#include "tests/support/wav_builder.h"
#include "tests/support/wav_header_reader.h"

namespace {

using namespace wav_builder;
using test_support::TempDir;
using test_support::TerminalRun;
using test_support::TerminalRunOptions;

// zinto on a pseudo-terminal, converting in.wav of folder to out.wav.
TerminalRun run_zinto(const std::string& folder)
{
    TerminalRunOptions options;
    options.args = {"in.wav", "out.wav"};
    options.cwd = folder;
    return TerminalRun(ZINTO_BINARY, options);
}

const std::string kReport = "Input file:  in.wav\n\t2 channels\n\t8000 samples per second (Hz)\n\t16 bits per channel\n"
                            "\tsamples are signed\n\n";

std::string make_input(const TempDir& dir)
{
    dir.write("in.wav", pcm_wav({2, 8000, 16}, samples({100, 200, 300, 400}, 2)));
    return dir.path();
}

wav::WavHeader output_header(const TempDir& dir)
{
    const std::string out = dir.read("out.wav");
    std::array<std::uint8_t, wav::kHeaderSize> head{};
    std::copy_n(out.begin(), std::min(out.size(), head.size()), head.begin());
    return test_support::decode_wav_header(head);
}

TEST(TerminalAnswers, EditorKeepsOneCharacterAndBackspaceRemovesIt)
{
    TempDir dir;
    TerminalRun run = run_zinto(make_input(dir));
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.wait_for_prompt("(Y/n)  "));
    run.type("x\x7fn\r");  // a typo, erased, then no
    ASSERT_TRUE(run.wait_for_prompt("(Y/n)  "));
    run.type("nyy\x1b[A\r");  // only the first character is kept; an arrow key is no text
    ASSERT_TRUE(run.wait_for_prompt("(y/N)  "));
    run.type("\x7f\x7fY\r");
    EXPECT_EQ(run.finish(), 0);
    EXPECT_EQ(run.settings(), run.settings_at_start());
    EXPECT_EQ(run.shown(), kReport + "        Mix to mono? (Y/n)  x\b \bn\n   Convert to 8-bit? (Y/n)  n\n"
                                     "Halve sampling rate? (y/N)  Y\n");
    ASSERT_EQ(dir.read("out.wav").size(), 48u);
    const wav::WavHeader header = output_header(dir);
    EXPECT_EQ(header.channels, 2);  // not mixed
    EXPECT_EQ(header.sample_rate, 4000u);
}

// As DOS does, the break shows ^C and ends the line, so that the shell's
// prompt starts on a line of its own.
TEST(TerminalAnswers, CtrlCShowsItselfEndsTheProgramAndRestoresTheTerminal)
{
    TempDir dir;
    TerminalRun run = run_zinto(make_input(dir));
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.wait_for_prompt("(Y/n)  "));
    run.type("y\x03");
    EXPECT_EQ(run.finish(), 255);
    EXPECT_EQ(run.settings(), run.settings_at_start());
    EXPECT_EQ(run.shown(), kReport + "        Mix to mono? (Y/n)  y^C\n");
}

// At a terminal the answers come from the machine's keyboard, which the
// scripted keys feed as the terminal does: in a terminal emulator, VPC_KEYS
// answers all three questions (none with its default) and nothing is typed.
TEST(TerminalAnswers, ScriptedKeysAnswerAtATerminal)
{
    REQUIRE_TOOL("tmux");
    TempDir dir;
    make_input(dir);
    pellora_test::Tmux tmux;
    ASSERT_TRUE(tmux.start(dir,
                           "VPC_KEYS='0:n\\rn\\ry\\r' '" ZINTO_BINARY "' in.wav out.wav\n"
                           "echo \"exit $?\"\nsleep 60\n",
                           80, 25));
    ASSERT_TRUE(tmux.wait_for_text("exit ")) << tmux.pane();
    EXPECT_NE(tmux.pane().find("        Mix to mono? (Y/n)  n\n   Convert to 8-bit? (Y/n)  n\n"
                               "Halve sampling rate? (y/N)  y\nexit 0\n"),
              std::string::npos)
        << tmux.pane();
    const wav::WavHeader header = output_header(dir);
    EXPECT_EQ(header.channels, 2);
    EXPECT_EQ(header.bits_per_sample, 16);
    EXPECT_EQ(header.sample_rate, 4000u);
}

// The scripted keys and the terminal feed one keyboard: the first two
// answers are scripted, the third is typed.
TEST(TerminalAnswers, ScriptedAndTypedKeysMeetInOneKeyboard)
{
    TempDir dir;
    TerminalRunOptions options;
    options.args = {"in.wav", "out.wav"};
    options.cwd = make_input(dir);
    options.env = {{"VPC_KEYS", "0:n\\rn\\r"}};
    TerminalRun run(ZINTO_BINARY, options);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.wait_for_prompt("(y/N)  "));
    run.type("y\r");
    EXPECT_EQ(run.finish(), 0);
    EXPECT_EQ(run.settings(), run.settings_at_start());
    EXPECT_EQ(run.shown(), kReport + "        Mix to mono? (Y/n)  n\n   Convert to 8-bit? (Y/n)  n\n"
                                     "Halve sampling rate? (y/N)  y\n");
    EXPECT_EQ(output_header(dir).sample_rate, 4000u);
}

}  // namespace
