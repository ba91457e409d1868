// A standard input that is not a terminal types keys for the programs that
// read only the keyboard: its bytes in order, a line end as Enter, its end
// as no more keys; a recording timed by --duration leaves it alone.
#include <gtest/gtest.h>

#include "platform/pc/scan_codes.h"
#include "platform/run/piped_keys.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::ProcessOptions;
using test_support::ProcessResult;

TEST(PipedKeys, EachByteIsAKeyAndEachLineEndOneEnter)
{
    const auto enter = pc::make_and_break(pc::kScanEnter);
    const auto key = [](char c) { return pc::scan_codes_for_character(c); };
    const struct {
        const char* bytes;
        std::vector<std::vector<std::uint8_t>> keys;
    } cases[] = {
        {"9\n", {key('9'), enter}},
        {"a\r\nb", {key('a'), enter, key('b')}},
        {"\r\r\n\n", {enter, enter, enter}},
        {"\x80\xFF", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        bool after_return = false;
        EXPECT_EQ(run::keys_of_bytes(c.bytes, after_return), c.keys);
    }
    // A line end split between two reads is still one Enter.
    bool after_return = false;
    using Keys = std::vector<std::vector<std::uint8_t>>;
    EXPECT_EQ(run::keys_of_bytes("x\r", after_return), (Keys{key('x'), enter}));
    EXPECT_EQ(run::keys_of_bytes("\ny", after_return), (Keys{key('y')}));
}

ProcessResult pellora_with_input(const std::string& input)
{
    ProcessOptions options;
    options.env = {{"VPC_CLOCK", "virtual"}, {"VPC_DAC_IN", "silence"}, {"VPC_DAC_OUT", "null"}};
    options.stdin_data = input;
    return test_support::run_process(PELLORA_BINARY, options);
}

TEST(PipedKeys, PelloraIsDrivenFromAPipe)
{
    const ProcessResult halt = pellora_with_input("9\n");
    EXPECT_EQ(halt.exit_code, 0) << halt.err;
    EXPECT_NE(halt.out.find("Enter your selection:  9"), std::string::npos) << halt.out;

    const ProcessResult sized = pellora_with_input("3\n100\n9\n");
    EXPECT_EQ(sized.exit_code, 0) << sized.err;
    EXPECT_NE(sized.out.find("Buffer size:    100"), std::string::npos) << sized.out;

    // Once the pipe has ended no key can come: a menu that waits for one
    // ends the run as without a terminal.
    const ProcessResult ended = pellora_with_input("1\n");
    EXPECT_EQ(ended.exit_code, 3);
    EXPECT_NE(ended.err.find("no key can come"), std::string::npos) << ended.err;
}

TEST(PipedKeys, ARecordingTimedByDurationLeavesStandardInputToTheLoopThatReadsIt)
{
    test_support::TempDir dir;
    ProcessOptions options;
    options.cwd = dir.path();
    options.env = {{"VPC_CLOCK", "virtual"}, {"VPC_DAC_IN", "silence"}};
    options.stdin_data = "first\nsecond\n";
    options.args = {"-c", "while read f; do \"$0\" --quiet --duration=0.5 \"$f\" >/dev/null || exit 1; done; ls",
                    MURLEK_BINARY};
    const ProcessResult r = test_support::run_process("/bin/sh", options);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "first.wav\nsecond.wav\n");
}

}  // namespace
