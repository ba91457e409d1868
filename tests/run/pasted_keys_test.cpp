// Keys pasted at the terminal, more at once than the BIOS key buffer holds
// (15), wait in the host and go in as the buffer empties, as VPC_KEYS's
// do: a paste does what the same keys typed one at a time do.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/terminal_run.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::TempDir;
using test_support::TerminalRun;
using test_support::TerminalRunOptions;

// Four playback dividers set, then Halt: 26 keys.
constexpr char kKeys[] = "4\r600\r4\r601\r4\r602\r4\r603\r9\r";
constexpr char kLeaveScreen[] = "\x1b[?1049l";

struct KeyedRun {
    int exit_code;
    std::string left_on_terminal;  // the screen's text, once the terminal is put back
};

// PELLORA at its menu, then the keys: all at once, or one at a time.
KeyedRun pellora_with_keys(bool pasted)
{
    TempDir dir;
    TerminalRunOptions options;
    options.env = {{"VPC_CLOCK", "virtual"}, {"VPC_DAC_IN", "silence"}, {"VPC_DAC_OUT", "null"}};
    options.cwd = dir.path();
    TerminalRun run(PELLORA_BINARY, options);
    if (!run.started() || !run.wait_for_prompt("Enter your selection:"))
        return {-1, run.shown()};
    if (pasted) {
        run.type(kKeys);
    } else {
        for (const char key : std::string(kKeys)) {
            run.type(std::string(1, key));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    const int exit_code = run.finish();
    const std::string& output = run.output();
    const std::size_t left = output.rfind(kLeaveScreen);
    return {exit_code, left == std::string::npos ? output : output.substr(left)};
}

TEST(PastedKeys, MoreThanTheKeyBufferHoldsDoWhatTypingThemOneAtATimeDoes)
{
    const KeyedRun typed = pellora_with_keys(false);
    ASSERT_EQ(typed.exit_code, 0) << typed.left_on_terminal;
    ASSERT_NE(typed.left_on_terminal.find("603"), std::string::npos) << typed.left_on_terminal;
    const KeyedRun pasted = pellora_with_keys(true);
    EXPECT_EQ(pasted.exit_code, 0) << pasted.left_on_terminal;
    EXPECT_EQ(pasted.left_on_terminal, typed.left_on_terminal);
}

}  // namespace
