/*
 * The tests drive pellora::Console against the scripted FakeBios: keys are queued first, then
 * read_line takes them through int 16h while its echo lands in screen memory through int 10h. The
 * fake copies the screen at each wait for a key, so showed_row can look at states between two
 * keys, while screen_row and cell see only the final one.
 */
#include "pellora/console.h"

#include <gtest/gtest.h>

#include "tests/pellora/fake_bios.h"

namespace {

using pellora_test::FakeBios;

// The constructor body runs after both members exist, so install finds the session in place when
// it blanks the screen and sets the vectors. The handlers it installs hold a pointer to bios,
// which must therefore stay where it is.
class ConsoleTest : public ::testing::Test {
protected:
    ConsoleTest() : session(test_support::quiet_machine_settings()) { bios.install(); }

    run::Session session;
    FakeBios bios;
};

struct LineCase {
    std::string typed;
    std::string line;
};

TEST_F(ConsoleTest, LineEditorEchoesErasesAndIgnoresControlKeys)
{
    // The literals are split after 1Bh and 1Ah because a hex escape would swallow the 9 or the c
    // that follows. In the last case the line stops at 126 characters: of 130 typed, 126 stay, the
    // backspace leaves 125, and the 9 is added.
    const LineCase cases[] = {
        {"12\b\b9\r", "9"},
        {"\b\b9\r", "9"},
        {"55\x1B" "9\r", "9"},
        {"ab\x03\t\x7F\n\x1A" "c\r", "abc"},
        {"\r", ""},
        {std::string(130, 'x') + "\b9\r", std::string(125, 'x') + "9"},
    };
    pellora::Console console = pellora::Console::open();
    for (const LineCase& c : cases) {
        bios.type(c.typed);
        EXPECT_EQ(console.read_line(), c.line) << c.typed;
    }
    // Ctrl-Break leaves a zero key in the keyboard buffer; extended keys
    // have a zero character too.
    bios.keys.push_back(0x0000);
    bios.keys.push_back(0x4800);
    bios.type("7\r");
    EXPECT_EQ(console.read_line(), "7");
}

TEST_F(ConsoleTest, EchoAndErasureShowOnTheScreen)
{
    pellora::Console console = pellora::Console::open();
    console.write("Prompt:  ");
    bios.type("123\b\b");
    bios.type(std::string(75, 'y'));
    // The backspace takes one y from the wrapped row, and Escape then clears the rest of the entry
    // across both rows but leaves the prompt.
    bios.type("\b\x1B" "ok\r");
    console.read_line();

    EXPECT_TRUE(bios.showed_row("Prompt:  123"));
    EXPECT_TRUE(bios.showed_row("Prompt:  1"));
    // 9 + 1 + 70 characters fill the row; the 71st wraps to the next one.
    EXPECT_TRUE(bios.showed_row("Prompt:  1" + std::string(70, 'y')));
    EXPECT_TRUE(bios.showed_row("yyyyy"));
    EXPECT_EQ(FakeBios::screen_row(0), "Prompt:  ok");
    EXPECT_EQ(FakeBios::screen_row(1), "");
    EXPECT_EQ(bios.row, 1);
    EXPECT_EQ(bios.column, 0) << "Enter moves to the next line";
}

TEST_F(ConsoleTest, BackspaceErasesBackAcrossTheEndOfARow)
{
    pellora::Console console = pellora::Console::open();
    // The cursor is left in column 79, so the a fills the row and the b starts the next one. The
    // backspaces have to cross back over that edge.
    console.write(std::string(79, '-'));
    bios.type("ab\b\b\r");
    EXPECT_EQ(console.read_line(), "");
    EXPECT_EQ(FakeBios::screen_row(0), std::string(79, '-'));
    EXPECT_EQ(FakeBios::screen_row(1), "");
}

TEST_F(ConsoleTest, WritingPastTheBottomLineScrollsInTheConsoleColours)
{
    bios.row = 24;
    pc::machine().memory().write8(FakeBios::cell(24, 0) + 1, 0x4E);
    // The T marks row 0. Two line ends on the bottom row scroll twice, which pushes the mark off
    // the screen and leaves the texts on rows 22 and 23.
    pc::machine().memory().write8(FakeBios::cell(0, 0), 'T');
    pellora::Console console = pellora::Console::open();
    console.write_line("first");
    console.write_line("second");
    EXPECT_EQ(FakeBios::screen_row(22), "first");
    EXPECT_EQ(FakeBios::screen_row(23), "second");
    EXPECT_EQ(FakeBios::screen_row(24), "");
    EXPECT_EQ(pc::peek(FakeBios::cell(24, 0) + 1), 0x4E);
    EXPECT_EQ(pc::peek(FakeBios::cell(23, 0) + 1), 0x4E);
    EXPECT_NE(FakeBios::screen_row(0).substr(0, 1), "T");
    EXPECT_EQ(bios.row, 24);
}

}  // namespace
