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

// Typed ahead of the program, all at one instant: far more keys than the
// BIOS's buffer holds, each typed once there is room for it. The same keys
// a second apart, each into an empty buffer, are the measure.
TEST(ProgramRun, AScriptLongerThanTheKeyBufferArrivesWhole)
{
    const std::string keys = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string spaced;
    for (std::size_t i = 0; i < keys.size(); ++i)
        spaced += std::to_string(i) + ":" + keys[i] + ";";
    const auto at_once = run_key_echo({{"VPC_KEYS", "0:" + keys + "\\r"}});
    const auto one_by_one = run_key_echo({{"VPC_KEYS", spaced + "99:\\r"}});
    EXPECT_EQ(at_once.exit_code, 0) << at_once.err;
    EXPECT_EQ(at_once.err, "");
    EXPECT_EQ(std::count(at_once.out.begin(), at_once.out.end(), '\n'), static_cast<long>(keys.size() + 1));
    EXPECT_EQ(at_once.out, one_by_one.out);
}

TEST(ProgramRun, AWaitThatNoKeyCanEndExitsWith3AndOneLine)
{
    const auto result = run_key_echo({{"VPC_KEYS", "0.5:a"}});
    EXPECT_EQ(result.exit_code, 3);
    EXPECT_EQ(result.out, "1E61\r\n");
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
    EXPECT_NE(result.err.find("no key"), std::string::npos);
}

// Settings that refuse the start: exit code 2, one line on standard error,
// nothing on standard output, and the program never runs.
TEST(ProgramRun, SettingsThatRefuseTheStart)
{
    test_support::TempDir dir;
    const std::string dump = dir.file("missing/screen.txt");
    struct Row {
        std::map<std::string, std::string> env;
        std::string line;
    };
    const Row rows[] = {
        {{{"VPC_DAC_INPUT", "tone:440"}}, "unknown setting VPC_DAC_INPUT (did you mean VPC_DAC_IN?)"},
        {{{"VPC_DISK_RATE", "1e-300"}},
         "bad value for VPC_DISK_RATE: \"1e-300\" (accepted: a decimal number of bytes per second from 1 to "
         "1000000000)"},
        {{{"VPC_DAC_PPM", "1e300"}},
         "bad value for VPC_DAC_PPM: \"1e300\" (accepted: a decimal number from -900000 to 9000000)"},
        {{{"VPC_DISK_FREE", " -5"}},
         "bad value for VPC_DISK_FREE: \" -5\" (accepted: a whole number of bytes from 0 to 18446744073709551615)"},
        {{{"VPC_SCREEN_DUMP", dump}}, "VPC_SCREEN_DUMP: cannot create " + dump + ": No such file or directory"},
        {{{"VPC_DAC_OUT", "wav:" + dir.file("missing/out.wav")}},
         "VPC_DAC_OUT: cannot create " + dir.file("missing/out.wav") + ": No such file or directory"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        std::map<std::string, std::string> env = row.env;
        env["VPC_KEYS"] = "0:\\r";
        const auto result = run_key_echo(env);
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, row.line + "\n");
    }
    // A key that no key types names its entry and the forms VPC_KEYS takes.
    const auto result = run_key_echo({{"VPC_KEYS", "0:\\xff"}});
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind("bad value for VPC_KEYS: \"0:\\\\xff\" (accepted: SECONDS:TEXT", 0), 0u);
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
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
