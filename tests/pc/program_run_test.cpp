// A whole run of a program on the machine, as a black box: settings that
// refuse the start, scripted keys, and the end of a wait that no key can
// end.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace {

test_support::ProcessResult run_key_echo(std::map<std::string, std::string> env)
{
    test_support::ProcessOptions options;
    env["VPC_CLOCK"] = "virtual";
    options.env = std::move(env);
    return test_support::run_process(KEY_ECHO_BINARY, options);
}

TEST(ProgramRun, ScriptedKeysReachTheProgramThroughTheBios)
{
    const auto result = run_key_echo({{"VPC_KEYS", "0.5:aZ;1:\\r"}});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, "1E61\r\n2C5A\r\n1C0D\r\n");
    EXPECT_EQ(result.err, "");
}

TEST(ProgramRun, AWaitThatNoKeyCanEndExitsWith3AndOneLine)
{
    const auto result = run_key_echo({{"VPC_KEYS", "0.5:a"}});
    EXPECT_EQ(result.exit_code, 3);
    EXPECT_EQ(result.out, "1E61\r\n");
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
    EXPECT_NE(result.err.find("no key"), std::string::npos);
}

TEST(ProgramRun, ADacInputThatCannotBeOpenedRefusesTheStartWithExitCode2)
{
    test_support::TempDir dir;
    const auto result = run_key_echo({{"VPC_DAC_IN", "wav:" + dir.file("missing.wav")}, {"VPC_KEYS", "0:\\r"}});
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
    EXPECT_EQ(result.err.rfind("VPC_DAC_IN", 0), 0u);
}

TEST(ProgramRun, AMemoryStartOutsideConventionalMemoryRefusesTheStartWithExitCode2)
{
    struct Case {
        const char* paragraph;
        int exit_code;
    };
    // Below 800h lie the vector table, the BIOS data and DOS; a start there
    // would put the programs' buffers over them.
    for (const Case& c : {Case{"1", 2}, Case{"40", 2}, Case{"4F", 2}, Case{"7FF", 2}, Case{"800", 0},
                          Case{"9FFF", 0}}) {
        const auto result = run_key_echo({{"VPC_MEMORY_START", c.paragraph}, {"VPC_KEYS", "0:\\r"}});
        EXPECT_EQ(result.exit_code, c.exit_code) << c.paragraph;
        if (c.exit_code == 2) {
            EXPECT_EQ(result.out, "") << c.paragraph;
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << c.paragraph;
            EXPECT_EQ(result.err.rfind("bad value for VPC_MEMORY_START", 0), 0u) << c.paragraph;
        }
    }
}

}  // namespace
