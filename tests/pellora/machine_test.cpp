// The tester in process on the virtual Tandy 1000 with its own ROM BIOS:
// what the video BIOS leaves in the text screen at B800h.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/run/session.h"
#include "tests/pellora/fake_bios.h"
#include "tests/pellora/menu_text.h"

namespace {

// The tests run the tester's main sequence in process and then read screen memory, the cursor and
// the sound BIOS state from the session. FakeBios is never installed here; only its static cell
// and screen_row are used to read the screen. settings_from fills in defaults without replacing a
// test's own values and passes the map through config::read_settings, so the settings are parsed
// from the same names a user would set.
config::Settings settings_from(std::map<std::string, std::string> values)
{
    values.emplace("VPC_CLOCK", "virtual");
    values.emplace("VPC_DAC_IN", "silence");
    values.emplace("VPC_DAC_OUT", "null");
    // Names are looked up in the map and not in the process environment; a name that is absent
    // counts as not set.
    const config::SettingsResult result = config::read_settings([&](const std::string& name) -> std::optional<std::string> {
        const auto it = values.find(name);
        return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    });
    EXPECT_EQ(result.error, "");
    return result.settings;
}

std::string row_text(int row) { return pellora_test::FakeBios::screen_row(row); }

TEST(TesterOnTheMachine, MenuCellsAndCursorOnTheTextScreen)
{
    // The keys only set the buffer size to 100. The menu then returns and finds no key left, which
    // ends the run with the menu still on the screen.
    run::Session session(settings_from({{"VPC_KEYS", "0:3\\r100\\r"}}));
    const dos::ProgramEnd end = pellora_test::program_main(session);
    EXPECT_EQ(end.exit_code, run::kNoKeyExitCode) << "the run ends waiting for a selection";

    const std::vector<std::string> menu = pellora_test::menu_rows("100");
    for (int r = 0; r < 14; ++r)
        EXPECT_EQ(row_text(r), menu[r]) << "row " << r;
    for (int r = 14; r < 25; ++r)
        EXPECT_EQ(row_text(r), "") << "row " << r;
    for (int c = 0; c < 80; ++c)
        EXPECT_EQ(pc::peek(pellora_test::FakeBios::cell(1, c) + 1), 0x07) << "column " << c;
    EXPECT_EQ(session.bios.video().cursor_row(), 13);
    // The prompt has 21 characters and two blanks follow it, so the cursor waits in column 23.
    // row_text drops those blanks.
    EXPECT_EQ(session.bios.video().cursor_column(), 23);
}

TEST(TesterOnTheMachine, RefusalsStandOnTheScreen)
{
    const std::pair<std::map<std::string, std::string>, const char*> cases[] = {
        {{{"VPC_MODEL", "at"}}, "This program requires a Tandy DAC."},
        {{{"VPC_MODEL", "shim"}}, "This program requires a Tandy DAC."},
        {{{"VPC_MEMORY_START", "9001"}}, "Insufficient memory."},
    };
    for (const auto& [values, message] : cases) {
        run::Session session(settings_from(values));
        const dos::ProgramEnd end = pellora_test::program_main(session);
        EXPECT_EQ(end.exit_code, 0) << message;
        EXPECT_EQ(row_text(0), message);
        EXPECT_EQ(session.bios.video().cursor_row(), 1);
        // A length of zero shows that no transfer was set up before the refusal.
        EXPECT_EQ(session.bios.sound().transfer_length(), 0u);
    }
}

}  // namespace
