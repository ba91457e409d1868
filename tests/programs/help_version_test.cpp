// --help and --version as the whole command line: the host answers before
// the machine starts, with exit code 0 and nothing but standard output. A
// recorder that took "--help" for a file name would leave --help.wav behind
// and wait for a key.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/programs/man_page.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::ProcessOptions;
using test_support::ProcessResult;

const char* const kPrograms[] = {"veltron", "murlek", "pellora", "zinto"};

ProcessResult run_in(const std::string& folder, const std::string& program, const std::string& word)
{
    ProcessOptions options;
    options.args = {word};
    options.cwd = folder;
    return test_support::run_process(std::string(PROGRAMS_DIR) + "/" + program, options);
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST(HelpAndVersion, EverySpellingAnswersAtOnceAndLeavesNoFile)
{
    for (const std::string program : kPrograms) {
        const std::string usage =
            "Usage: " + programs_test::synopsis_text(
                            programs_test::man_section(programs_test::man_page_source(program + ".1"), "SYNOPSIS"));
        for (const std::string word : {"--help", "-h", "--version", "-V"}) {
            SCOPED_TRACE(program + " " + word);
            test_support::TempDir dir;
            const ProcessResult r = run_in(dir.path(), program, word);
            EXPECT_EQ(r.exit_code, 0);
            EXPECT_EQ(r.err, "");
            EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
            if (word == "--version" || word == "-V") {
                EXPECT_EQ(r.out, program + " " + PROJECT_VERSION_TEXT + "\n");
            } else {
                EXPECT_EQ(first_line(r.out), usage);
                EXPECT_NE(r.out.find(program + "(1)"), std::string::npos);
                EXPECT_NE(r.out.find("vpc-settings(7)"), std::string::npos);
            }
        }
    }
}

}  // namespace
