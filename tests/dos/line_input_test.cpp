// DOS's buffered input, run in process: over the console it edits a line
// of the keys that int 16h gives (the scripted keys here), over a stream it
// reads one line up to its LF.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/config/scripted_keys.h"
#include "platform/dos/dos.h"
#include "platform/run/session.h"
#include "tests/support/machine_settings.h"
#include "tests/support/session_streams.h"
#include "tests/support/temp_dir.h"

namespace {

// A session whose standard input is the console, fed by the scripted keys;
// the host's terminal stays out of it.
class ConsoleSession {
public:
    explicit ConsoleSession(const std::string& keys)
    {
        config::Settings settings = test_support::quiet_machine_settings();
        settings.keys = config::parse_scripted_keys(keys).value();
        dos::StandardStreams streams = m_console.streams();
        streams.input_is_terminal = true;
        m_session.emplace(settings, streams);
        m_session->dos.console()->on_reading().listen({});
    }

    std::string line(std::size_t capacity)
    {
        std::vector<char> kept(capacity);
        return std::string(kept.data(), dos::buffered_input(kept.data(), capacity));
    }
    std::string echoed() const { return m_console.output(); }

private:
    test_support::TempDir m_dir;
    test_support::SessionStreams m_console{m_dir};
    std::optional<run::Session> m_session;
};

TEST(ConsoleLineInput, KeepsWhatFitsEchoesItAndLetsBackspaceRemoveIt)
{
    const struct {
        const char* keys;
        std::size_t capacity;
        const char* kept;
        const char* echoed;
    } cases[] = {
        {"0:y\\r", 1, "y", "y"},
        {"0:nyy\\r", 1, "n", "n"},  // every further character is refused until Enter
        {"0:x\\bn\\r", 1, "n", "x\b \bn"},
        {"0:\\b\\bY\\r", 1, "Y", "Y"},  // nothing to remove
        {"0:\\e\\x09\\x01y\\r", 1, "y", "y"},  // Esc, Tab and the other control keys are ignored
        {"0:abcd\\r", 3, "abc", "abc"},
        {"0:\\r", 1, "", ""},
    };
    for (const auto& c : cases) {
        ConsoleSession session(c.keys);
        EXPECT_EQ(session.line(c.capacity), c.kept) << c.keys;
        EXPECT_EQ(session.echoed(), c.echoed) << c.keys;
    }
}

// The BIOS key buffer is the only type-ahead: keys behind an Enter wait
// there for the next line, and a key that comes later is waited for.
TEST(ConsoleLineInput, KeysBehindTheEnterWaitForTheNextLine)
{
    ConsoleSession session("0:a\\rb\\r;5:c\\r");
    EXPECT_EQ(session.line(1), "a");
    EXPECT_EQ(session.line(1), "b");
    EXPECT_EQ(session.line(1), "c");
}

// Ctrl-C and Ctrl-Break while a line is read are DOS's break, whose
// default ends the program with "^C" and exit code 255.
TEST(ConsoleLineInput, CtrlCAndCtrlBreakAreTheBreak)
{
    for (const char* keys : {"0:y;1:^C", "0:y;1:^Break"}) {
        ConsoleSession session(keys);
        try {
            session.line(1);
            ADD_FAILURE() << keys << ": the line ended";
        } catch (const dos::ProgramEnd& end) {
            EXPECT_EQ(end.exit_code, dos::kBreakExitCode) << keys;
        }
        EXPECT_EQ(session.echoed(), "y^C\r\n") << keys;
    }
}

TEST(StreamLineInput, KeepsTheFirstCharactersOfEachLineUpToItsLineFeed)
{
    test_support::TempDir dir;
    dir.write("standard-input", "yes\r\nno\n\n\rlast");
    const test_support::SessionStreams console(dir);
    run::Session session(test_support::quiet_machine_settings(), console.streams());
    std::vector<std::string> lines;
    for (int i = 0; i < 5; ++i) {
        char kept[2] = {};
        lines.emplace_back(kept, dos::buffered_input(kept, 2));
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"ye", "no", "", "la", ""}));
    EXPECT_EQ(console.output(), "") << "nothing is echoed";
}

}  // namespace
