// Answers typed at a terminal: the line editor and the terminal's settings
// on every end.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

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
    const std::string out = dir.read("out.wav");
    ASSERT_EQ(out.size(), 48u);
    std::array<std::uint8_t, wav::kHeaderSize> head{};
    std::copy_n(out.begin(), head.size(), head.begin());
    const wav::WavHeader header = test_support::decode_wav_header(head);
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

}  // namespace
