#include "platform/ansi/screen_mirror.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kCells = ansi::kTextColumns * ansi::kTextRows;

std::vector<std::uint8_t> blank_screen(std::uint8_t attribute)
{
    std::vector<std::uint8_t> cells;
    for (std::size_t i = 0; i < kCells; ++i) {
        cells.push_back(' ');
        cells.push_back(attribute);
    }
    return cells;
}

void put(std::vector<std::uint8_t>& cells, int row, int column, std::uint8_t character, std::uint8_t attribute)
{
    const auto at = 2 * static_cast<std::size_t>(row * ansi::kTextColumns + column);
    cells[at] = character;
    cells[at + 1] = attribute;
}

TEST(ScreenMirror, CodePage437GlyphsAsUtf8)
{
    EXPECT_EQ(ansi::cp437_to_utf8('A'), "A");
    EXPECT_EQ(ansi::cp437_to_utf8(0x00), " ");
    EXPECT_EQ(ansi::cp437_to_utf8(0x01), "\u263A");
    EXPECT_EQ(ansi::cp437_to_utf8(0x7F), "\u2302");
    EXPECT_EQ(ansi::cp437_to_utf8(0x80), "\u00C7");
    EXPECT_EQ(ansi::cp437_to_utf8(0xB3), "\u2502");
    EXPECT_EQ(ansi::cp437_to_utf8(0xDB), "\u2588");
    EXPECT_EQ(ansi::cp437_to_utf8(0xFF), "\u00A0");
}

TEST(ScreenMirror, AttributesToAnsiColours)
{
    const struct {
        std::uint8_t attribute;
        const char* sgr;
    } cases[] = {
        {0x07, "\x1b[0;37;40m"},   // light grey on black
        {0x1F, "\x1b[0;97;44m"},   // bright white on blue
        {0x4E, "\x1b[0;93;41m"},   // yellow (bright brown) on red
        {0x21, "\x1b[0;34;42m"},   // blue on green
        {0x36, "\x1b[0;33;46m"},   // brown on cyan
        {0xF0, "\x1b[0;30;47;5m"}, // blinking black on light grey
    };
    for (const auto& c : cases)
        EXPECT_EQ(ansi::ansi_attribute(c.attribute), c.sgr) << int{c.attribute};
}

TEST(ScreenMirror, DrawsEverythingFirstThenOnlyWhatChanged)
{
    ansi::ScreenMirror mirror;
    std::vector<std::uint8_t> cells = blank_screen(0x07);
    const std::string first = mirror.update(cells.data(), 0, 0);
    // Every cell once, the attribute once, the last cell at 25;80.
    EXPECT_EQ(std::count(first.begin(), first.end(), ' '), static_cast<long>(kCells));
    EXPECT_EQ(first.rfind("\x1b[0;37;40m"), first.find("\x1b[0;37;40m"));
    EXPECT_NE(first.find("\x1b[25;1H"), std::string::npos);

    EXPECT_EQ(mirror.update(cells.data(), 0, 0), "");

    put(cells, 3, 10, 'A', 0x1F);
    put(cells, 3, 11, 'B', 0x1F);
    put(cells, 24, 79, 0xDB, 0x07);
    EXPECT_EQ(mirror.update(cells.data(), 3, 12),
              "\x1b[?25l\x1b[4;11H\x1b[0;97;44mAB\x1b[25;80H\x1b[0;37;40m\u2588\x1b[4;13H\x1b[?25h");

    EXPECT_EQ(mirror.update(cells.data(), 5, 0), "\x1b[6;1H\x1b[?25h");
    EXPECT_EQ(mirror.update(cells.data(), 25, 0), "\x1b[?25l");  // a cursor below the screen is hidden
}

// A terminal of 10 rows and 40 columns: the rows around the cursor (here
// the prompt's, on row 14), the left columns, and the window moves only when
// the cursor leaves it.
TEST(ScreenMirror, ASmallerTerminalShowsTheRowsAroundTheCursor)
{
    EXPECT_FALSE(ansi::ScreenMirror().cut());
    EXPECT_FALSE(ansi::ScreenMirror(30, 100).cut());
    ansi::ScreenMirror mirror(10, 40);
    EXPECT_TRUE(mirror.cut());
    std::vector<std::uint8_t> cells = blank_screen(0x07);
    put(cells, 14, 0, 'P', 0x07);
    put(cells, 14, 39, 'R', 0x07);
    put(cells, 14, 40, 'X', 0x07);  // beyond the columns shown

    const std::string first = mirror.update(cells.data(), 14, 23);
    EXPECT_EQ(std::count(first.begin(), first.end(), ' '), 10 * 40 - 2);
    EXPECT_NE(first.find("\x1b[10;1HP" + std::string(38, ' ') + "R"), std::string::npos);  // screen row 14
    EXPECT_EQ(first.find('X'), std::string::npos);
    EXPECT_EQ(first.find("\x1b[11;"), std::string::npos);
    EXPECT_TRUE(first.ends_with("\x1b[10;24H\x1b[?25h"));

    EXPECT_EQ(mirror.update(cells.data(), 12, 0), "\x1b[8;1H\x1b[?25h");  // still in the window
    EXPECT_EQ(mirror.update(cells.data(), 14, 45), "\x1b[?25l");          // right of it: hidden

    const std::string moved = mirror.update(cells.data(), 2, 0);
    EXPECT_EQ(moved.rfind("\x1b[?25l\x1b[0m\x1b[2J", 0), 0u);
    EXPECT_EQ(std::count(moved.begin(), moved.end(), ' '), 10 * 40);  // rows 2 to 11, without row 14
    EXPECT_TRUE(moved.ends_with("\x1b[1;1H\x1b[?25h"));
}

// The host's own line goes on row 26 of a taller terminal in plain colours
// and leaves the cursor, with the screen's colours, where the screen had it.
TEST(ScreenMirror, StatusRowBelowTheScreen)
{
    ansi::ScreenMirror mirror(30, 80);
    EXPECT_EQ(mirror.status_row("0:01"), std::nullopt);  // nothing shown yet
    const std::vector<std::uint8_t> cells = blank_screen(0x07);
    mirror.update(cells.data(), 0, 0);
    EXPECT_EQ(mirror.status_row("0:01  25%"), "\x1b" "7\x1b[26;1H\x1b[0m0:01  25%\x1b[K\x1b" "8");
    EXPECT_EQ(mirror.status_row(""), "\x1b" "7\x1b[26;1H\x1b[0m\x1b[K\x1b" "8");
}

// On 24 rows the line takes the bottom row where the screen shows nothing
// there; taken away, or when the screen changes, that row is the screen's
// again, in its colours.
TEST(ScreenMirror, StatusRowOnAnEmptyRowOfASmallerTerminal)
{
    ansi::ScreenMirror mirror(24, 80);
    std::vector<std::uint8_t> cells = blank_screen(0x07);
    put(cells, 23, 0, 'T', 0x07);
    mirror.update(cells.data(), 13, 0);
    EXPECT_EQ(mirror.status_row("0:01"), "\x1b" "7\x1b[23;1H\x1b[0m0:01\x1b[K\x1b" "8");  // row 23 holds text
    const std::string empty_row = "\x1b[23;1H\x1b[0;37;40m" + std::string(80, ' ');
    EXPECT_EQ(mirror.status_row(""), "\x1b" "7" + empty_row + "\x1b" "8");

    mirror.status_row("0:02");
    put(cells, 0, 0, 'A', 0x07);
    const std::string redrawn = mirror.update(cells.data(), 13, 0);
    EXPECT_NE(redrawn.find("\x1b[23;1H" + std::string(80, ' ')), std::string::npos) << redrawn;
    EXPECT_EQ(mirror.update(cells.data(), 13, 0), "");

    // Every row in use: no room.
    std::vector<std::uint8_t> full = blank_screen(0x17);
    mirror.update(full.data(), 13, 0);
    EXPECT_EQ(mirror.status_row("0:03"), std::nullopt);
}

}  // namespace
