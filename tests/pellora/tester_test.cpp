// The tester run in process on a scripted BIOS: start-up, the menu, number
// entry, the items and the clean-up.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "tests/pellora/fake_bios.h"
#include "tests/pellora/menu_text.h"
#include "tests/support/temp_dir.h"

namespace {

using pellora_test::FakeBios;

// The expected menu, one string for each row; the tests below compare rows by index, row 1 being
// the line with the buffer size and dividers.
const std::vector<std::string> kMenu = pellora_test::menu_rows();

class Tester : public ::testing::Test {
protected:
    Tester() : session(with_drive_c(test_support::quiet_machine_settings(), dir.path()))
    {
        bios.install();
    }

    // Index 2 is drive C, counting from A as 0, so TESTSND.UB written by the program turns up in
    // the test's own folder, where dir.read finds it.
    static config::Settings with_drive_c(config::Settings settings, const std::string& folder)
    {
        settings.drive_folders[2] = folder;
        return settings;
    }

    // Queues the keys and runs the program to its end. A script that does not finish with item 9
    // ends in kKeysRanOut when the program wants another key, which leaves the screen at that
    // prompt for the test to look at.
    dos::ProgramEnd run(const std::string& typed)
    {
        bios.type(typed);
        return pellora_test::program_main(session);
    }

    std::string second_menu_line() const { return FakeBios::screen_row(1); }

    // Must stay ahead of session: members are initialised in the order of their declaration, and
    // session's settings take dir.path().
    test_support::TempDir dir;
    run::Session session;
    FakeBios bios;
};

TEST_F(Tester, DrawsTheMenuInTheColoursFoundUnderTheCursor)
{
    // Start on a screen with the cursor on a cell of white on blue.
    bios.row = 3;
    bios.column = 10;
    // A cell is a character byte followed by its attribute byte, hence the + 1 here and in the
    // checks below.
    pc::machine().memory().write8(FakeBios::cell(3, 10) + 1, 0x1F);
    const dos::ProgramEnd end = run("");
    EXPECT_EQ(end.exit_code, pellora_test::kKeysRanOut);

    for (int r = 0; r < 14; ++r)
        EXPECT_EQ(FakeBios::screen_row(r), kMenu[r]) << "row " << r;
    // The prompt's 21 characters fill columns 0 to 20, so its two blanks stand in 21 and 22 and
    // the cursor in 23.
    EXPECT_EQ(pc::peek(FakeBios::cell(13, 21)), ' ') << "two blanks end the prompt";
    EXPECT_EQ(pc::peek(FakeBios::cell(13, 22)), ' ');
    EXPECT_EQ(bios.row, 13);
    EXPECT_EQ(bios.column, 23) << "the selection is typed behind the prompt";
    for (int c = 0; c < 80; ++c)
        EXPECT_EQ(pc::peek(FakeBios::cell(0, c) + 1), 0x1F) << "column " << c;
    // The last cell of the 80x25 screen, far below the menu: the colour covers the whole screen,
    // not just the rows with text.
    EXPECT_EQ(pc::peek(FakeBios::cell(24, 79) + 1), 0x1F);
    EXPECT_TRUE(bios.modes_set.empty());
}

TEST_F(Tester, SwitchesAGraphicsModeToColourText)
{
    bios.mode = 9;
    run("");
    EXPECT_EQ(bios.modes_set, std::vector<std::uint8_t>{3});
    EXPECT_EQ(FakeBios::screen_row(0), kMenu[0]);
}

// One scripted entry. A null menu_line marks a script that halts the program itself and is judged
// by its refusals; otherwise the menu's second line is compared.
struct EntryCase {
    const char* typed;
    int refusals;  // number prompts written before the entry was taken
    const char* menu_line;
};

// The first script has an empty line, 0 and 10 refused, then " 9" taken, which makes 3 refusals.
// Leading blanks, a plus sign and $ for hexadecimal are accepted; a trailing blank, a trailing dot
// and two numbers on a line are not.
TEST(TesterEntry, SelectionsAreReadAsWholeNumbersFromOneToNine)
{
    // Each line either halts (9) or picks item 3 and sets the size to 100.
    const EntryCase cases[] = {
        {"\r0\r10\r 9\r", 3, nullptr}, {"9 \r$9\r", 1, nullptr},    {"-1\r+3\r100\r", 1, "Buffer size:    100"},
        {"  9\r", 0, nullptr},         {"$09\r", 0, nullptr},       {"9.\r1 2\r9\r", 2, nullptr},
    };
    for (const EntryCase& c : cases) {
        run::Session fresh(test_support::quiet_machine_settings());
        FakeBios scripted;
        scripted.install();
        scripted.type(c.typed);
        // A script that sets the size comes back to the menu, so it needs a 9 of its own to end
        // with exit code 0.
        if (c.menu_line)
            scripted.type("9\r");
        const dos::ProgramEnd end = pellora_test::program_main(fresh);
        EXPECT_EQ(end.exit_code, 0) << c.typed;
        // No key left over means that the program did not halt on an earlier line than the last.
        EXPECT_TRUE(scripted.keys.empty()) << c.typed;
        if (c.menu_line) {
            // 19 characters reach to the end of the size: 12 for the label and 7 for the
            // right-aligned number.
            EXPECT_EQ(FakeBios::screen_row(1).substr(0, 19), c.menu_line) << c.typed;
        } else {
            EXPECT_EQ(FakeBios::count_on_screen("Enter a number between 1 and 9:  "), c.refusals) << c.typed;
        }
    }
}

// Cut to sixteen bits, 65536 would become 0, -65535 would become 1 and $10064, which is 65636,
// would become 100. The closing 3 and 1 set the size to 1 only if 65526 was taken before them; had
// it been refused, the 3 would have become the size.
TEST_F(Tester, BufferSizeTakesOneTo65526AndNothingCutToSixteenBits)
{
    const dos::ProgramEnd end = run("3\r65527\r65536\r0\r-65535\r$10064\r65526\r3\r1\r");
    EXPECT_EQ(end.exit_code, pellora_test::kKeysRanOut);
    EXPECT_EQ(second_menu_line(), "Buffer size:      1    Dividers:  713 (play), 70 (record)");
}

TEST_F(Tester, BufferSizePromptNamesItsBoundsAfterEveryRefusedLine)
{
    // The keys run out at the third prompt, so all of them are still on the screen. The first
    // answer is typed on a row of its own, later ones behind the prompt that names the bounds.
    run("3\r65527\r0\r");
    EXPECT_EQ(FakeBios::screen_row(14), "Enter sound buffer size:");
    EXPECT_EQ(FakeBios::screen_row(15), "65527");
    EXPECT_EQ(FakeBios::screen_row(16), "Enter a number between 1 and 65526:  0");
    EXPECT_EQ(FakeBios::screen_row(17), "Enter a number between 1 and 65526:");
}

TEST_F(Tester, DividersTakeOneTo4095)
{
    // Item 4 sets the playback divider and refuses 4096 and 0 before taking 4095; item 5 sets the
    // recording divider and refuses 0 before taking 1.
    run("4\r4096\r0\r4095\r5\r0\r1\r");
    EXPECT_EQ(second_menu_line(), "Buffer size:  65526    Dividers:  4095 (play), 1 (record)");
}

TEST_F(Tester, StepItemsStopAtTheDividerBoundsAndPlayEachTime)
{
    // From 4094 the first 7 steps to 4095 and the second stays there; from 2 the first 8 steps to
    // 1 and the second stays there. A step that changes nothing still plays, hence four plays.
    run("4\r4094\r7\r7\r4\r2\r8\r8\r");
    const auto plays = bios.of_kind(0x83);
    ASSERT_EQ(plays.size(), 4u);
    EXPECT_EQ(plays[0].divider, 4095);
    EXPECT_EQ(plays[1].divider, 4095);
    EXPECT_EQ(plays[2].divider, 1);
    EXPECT_EQ(plays[3].divider, 1);
    EXPECT_EQ(second_menu_line(), "Buffer size:  65526    Dividers:  1 (play), 70 (record)");
}

TEST_F(Tester, RecordsAfterReturnAndPlaysWhatWasRecorded)
{
    run("5\r300\r1\rignored text\r4\r100\r2\r");
    EXPECT_TRUE(bios.showed_row("Press return to begin recording.ignored tex"));
    EXPECT_EQ(FakeBios::screen_row(0), kMenu[0]) << "the menu is drawn again after the item";
    // The fake BIOS logs its calls by function number: 0x82 is a recording, 0x83 a playback.
    const auto records = bios.of_kind(0x82);
    const auto plays = bios.of_kind(0x83);
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(records[0].length, 65526);
    EXPECT_EQ(records[0].divider, 300);
    EXPECT_EQ(plays[0].divider, 100);
    // Both transfers use one buffer, so the playback must return the recorded bytes even at
    // another divider.
    EXPECT_EQ(plays[0].physical, records[0].physical);
    EXPECT_EQ(plays[0].bytes, records[0].bytes);
    EXPECT_EQ(records[0].physical % 16, 0u);
    EXPECT_GE(records[0].physical, 0x8000u) << "the buffer comes from DOS conventional memory";
}

TEST_F(Tester, RecordWaitsForALineFirst)
{
    // The keys run out where the program waits for the line, so no recording call may have been
    // made yet.
    run("1\r");
    EXPECT_TRUE(bios.of_kind(0x82).empty());
    EXPECT_EQ(FakeBios::screen_row(13), "Enter your selection:  1");
    EXPECT_EQ(FakeBios::screen_row(14), "Press return to begin recording.");
}

TEST_F(Tester, TheBufferIsNeverCleared)
{
    // What the memory held before the run is played before any recording.
    for (std::uint32_t a = 0x8000; a < 0x8000 + 0x20000; ++a)
        pc::machine().memory().write8(a, static_cast<std::uint8_t>(a * 3));
    // Plays the untouched memory, records 65526 bytes, records 100 more over their start, then
    // plays the full size again.
    run("2\r1\r\r3\r100\r1\r\r3\r65526\r2\r");
    const auto records = bios.of_kind(0x82);
    const auto plays = bios.of_kind(0x83);
    ASSERT_EQ(records.size(), 2u);
    ASSERT_EQ(plays.size(), 2u);
    std::string before;
    // The fill makes each byte depend on its address, so the expected bytes follow from wherever
    // the buffer was placed.
    for (std::uint32_t i = 0; i < 65526; ++i)
        before += static_cast<char>(static_cast<std::uint8_t>((plays[0].physical + i) * 3));
    EXPECT_EQ(plays[0].bytes, before);
    EXPECT_EQ(records[1].length, 100);
    // The second recording replaces just the first 100 bytes; the rest must still be the first
    // recording's.
    EXPECT_EQ(plays[1].bytes, records[1].bytes + records[0].bytes.substr(100));
}

TEST_F(Tester, WritesExactlyBufferSizeBytesAndReplacesTheFile)
{
    run("1\r\r6\r");
    const std::string recorded = bios.of_kind(0x82).at(0).bytes;
    EXPECT_EQ(dir.read("TESTSND.UB"), recorded);

    // A second run on the same folder writes a single byte. A size of 1 afterwards shows that the
    // longer file was replaced and not overwritten at its start.
    run::Session again(with_drive_c(test_support::quiet_machine_settings(), dir.path()));
    FakeBios other;
    other.install();
    other.type("3\r1\r6\r");
    pellora_test::program_main(again);
    EXPECT_EQ(dir.read("TESTSND.UB").size(), 1u);
}

TEST_F(Tester, ReadOnlyFileIsReportedAndTheMenuComesBack)
{
    dir.write("TESTSND.UB", "old");
    ASSERT_EQ(chmod(dir.file("TESTSND.UB").c_str(), 0444), 0);
    // "any" and return answer the error message; the 9 after it reaches the menu and halts with
    // code 0.
    EXPECT_EQ(run("6\rany\r9\r").exit_code, 0);
    EXPECT_TRUE(bios.showed_row("Writing raw sound to file:  TESTSND.UB"));
    EXPECT_TRUE(bios.showed_row("Unable to create output file.  Press <enter>an"));
    EXPECT_EQ(bios.screens.back().substr(0, 34), kMenu[0]);
    EXPECT_EQ(dir.read("TESTSND.UB"), "old");
}

// Not a Tester case, because the fixture builds its session before the test body runs and the disk
// limit has to be in the settings by then.
TEST(TesterDisk, ShortWriteIsReportedAndWhatFittedStays)
{
    test_support::TempDir dir;
    config::Settings settings = test_support::quiet_machine_settings();
    settings.drive_folders[2] = dir.path();
    settings.disk_free_bytes = 1000;
    run::Session session(settings);
    FakeBios bios;
    bios.install();
    bios.type("1\r\r6\r\r9\r");
    EXPECT_EQ(pellora_test::program_main(session).exit_code, 0);
    EXPECT_TRUE(bios.showed_row("Error writing file.  Press <enter>"));
    EXPECT_EQ(bios.screens.back().substr(0, 34), kMenu[0]);
    EXPECT_EQ(dir.read("TESTSND.UB"), bios.of_kind(0x82).at(0).bytes.substr(0, 1000));
}

}  // namespace
