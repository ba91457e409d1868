// The text screen through int 10h, and its dump at every wait for a key.
#include <gtest/gtest.h>

#include <string>

#include "platform/dos/dos.h"
#include "platform/pc/cpu.h"
#include "platform/run/session.h"
#include "tests/support/temp_dir.h"

namespace {

// Each test builds a run::Session on the virtual clock, issues BIOS calls through pc::int86 and
// compares the outcome with the session's screen_text, the returned registers or the attribute
// bytes in screen memory. Most of the calls go through video, which loads a fresh register set and
// drops the results, so a test that needs an answer keeps its own pc::Regs. The last test adds
// scripted keys and a dump file, and drives int 16h as well.
config::Settings virtual_settings()
{
    config::Settings settings;
    settings.clock = config::ClockMode::virtual_time;
    return settings;
}

void video(std::uint8_t ah, std::uint8_t al, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0)
{
    pc::Regs regs;
    regs.set_ah(ah);
    regs.set_al(al);
    regs.bx = bx;
    regs.cx = cx;
    regs.dx = dx;
    pc::int86(0x10, regs);
}

void type(const std::string& text)
{
    for (char c : text)
        video(0x0E, static_cast<std::uint8_t>(c));
}

// A cell is two bytes, the character and then its attribute, hence the + 1. Row 24, column 79
// gives (24 * 80 + 79) * 2 + 1 = 3999, the last byte of the 4000-byte screen.
std::uint8_t attribute_at(int row, int column) { return pc::peek(pc::kTextScreenAddress + static_cast<std::uint32_t>((row * 80 + column) * 2 + 1)); }

TEST(VideoBios, GraphicsModeSwitchesBackTo80ColumnColourText)
{
    run::Session session(virtual_settings());
    video(0x00, 0x04);
    pc::Regs regs;
    regs.set_ah(0x0F);
    pc::int86(0x10, regs);
    EXPECT_EQ(regs.al(), 0x04);
    video(0x00, 0x03);
    regs.set_ah(0x0F);
    pc::int86(0x10, regs);
    EXPECT_EQ(regs.al(), 0x03);
    EXPECT_EQ(regs.ah(), 80);
    EXPECT_EQ(regs.bh(), 0);
    EXPECT_EQ(session.bios.video().screen_text(), std::string(25, '\n'));
}

TEST(VideoBios, TeletypeWritesAtTheCursorKeepingAttributesAndScrollsAtTheBottom)
{
    run::Session session(virtual_settings());
    video(0x09, ' ', 0x1E, 80 * 25);  // the whole screen yellow on blue
    video(0x02, 0, 0, 0, 0x1800);     // row 24
    // The line feed on row 24 scrolls "last" up to row 23. "next" then leaves the cursor in column
    // 4, the backspace moves it to column 3, and X replaces the t and puts it back in column 4.
    type("last\r\nnext\bX");
    const std::string screen = session.bios.video().screen_text();
    EXPECT_EQ(screen, std::string(23, '\n') + "last\nnexX\n");
    EXPECT_EQ(attribute_at(24, 0), 0x1E);
    EXPECT_EQ(attribute_at(24, 79), 0x1E);  // the new line took the cursor's colours
    pc::Regs regs;
    regs.set_ah(0x03);
    pc::int86(0x10, regs);
    EXPECT_EQ(regs.dh(), 24);
    EXPECT_EQ(regs.dl(), 4);
    regs.set_ah(0x08);
    video(0x02, 0, 0, 0, 0x1803);
    regs.set_ah(0x08);
    pc::int86(0x10, regs);
    EXPECT_EQ(regs.al(), 'X');
    EXPECT_EQ(regs.ah(), 0x1E);
}

TEST(VideoBios, ScrollWindowUpAndDownAndClear)
{
    run::Session session(virtual_settings());
    for (int row = 0; row < 3; ++row) {
        // The cursor call takes the row in dh and the column in dl, so row << 8 selects column 0.
        video(0x02, 0, 0, 0, static_cast<std::uint16_t>(row << 8));
        type(std::string(1, static_cast<char>('a' + row)));
    }
    // cx is the window's top left corner and dx its bottom right: 024Fh is row 2, column 79. The
    // high byte of bx colours the rows that are blanked.
    video(0x06, 1, 0x0700, 0x0000, 0x024F);  // rows 0-2 up by one
    EXPECT_EQ(session.bios.video().screen_text().substr(0, 6), "b\nc\n\n\n");
    video(0x07, 2, 0x0700, 0x0000, 0x024F);  // down by two
    EXPECT_EQ(session.bios.video().screen_text().substr(0, 6), "\n\nb\n\n\n");
    // A line count of zero blanks the whole window instead of moving it.
    video(0x06, 0, 0x4700, 0x0000, 0x184F);  // clear in white on red
    EXPECT_EQ(session.bios.video().screen_text(), std::string(25, '\n'));
    EXPECT_EQ(attribute_at(12, 40), 0x47);
}

TEST(VideoBios, ScreenIsDumpedAtEveryKeyboardWaitWhenItChanged)
{
    test_support::TempDir dir;
    config::Settings settings = virtual_settings();
    settings.screen_dump_path = dir.file("screen.txt");
    // The text supplies two keys, so the third read below finds none and ends the program, after
    // its screen has been dumped.
    settings.keys = {{1, config::ScriptedKeys::Kind::text, "ab"}};
    run::Session session(settings);
    type("Menu");
    pc::Regs read_key;
    // The key comes back in ax, where the function number was, so the untouched registers are
    // copied again before each read.
    pc::Regs regs = read_key;
    pc::int86(0x16, regs);
    regs = read_key;
    pc::int86(0x16, regs);  // the same screen: no second dump
    type("!");
    regs = read_key;
    EXPECT_THROW(pc::int86(0x16, regs), dos::ProgramEnd);
    const std::string blank_rest(24, '\n');
    EXPECT_EQ(dir.read("screen.txt"), "Menu\n" + blank_rest + "\f\nMenu!\n" + blank_rest + "\f\n");
}

}  // namespace
