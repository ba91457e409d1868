// --help and --version as the whole command line: the host answers before
// the machine starts, with exit code 0 and nothing but standard output. A
// recorder that took "--help" for a file name would leave --help.wav behind
// and wait for a key.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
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

// The words that --help describes, one an entry line ("  WORD  what it
// does"), a host option without its "=VALUE".
std::set<std::string> help_entries(const std::string& help)
{
    std::set<std::string> words;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        if (line.size() > 2 && line.compare(0, 2, "  ") == 0 && line[2] != ' ')
            words.insert(line.substr(2, line.find_first_of(" =", 2) - 2));
    }
    return words;
}

// The options that a man page's HOST OPTIONS describes, each the head of
// a .TP entry (".B \-\-quiet", ".BI \-\-duration= TIME").
std::set<std::string> man_host_options(const std::string& program)
{
    std::set<std::string> options;
    const std::vector<std::string> lines =
        programs_test::man_section(programs_test::man_page_source(program + ".1"), "HOST OPTIONS");
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& head = lines[i + 1];
        if (lines[i] != ".TP" || head.find(" \\-\\-") == std::string::npos)
            continue;
        const std::string name = programs_test::synopsis_text({head});
        options.insert(name.substr(0, name.find('=')));
    }
    return options;
}

TEST(HelpAndVersion, TheHelpDescribesEveryArgumentAndTheManPageEveryHostOption)
{
    for (const std::string program : kPrograms) {
        SCOPED_TRACE(program);
        test_support::TempDir dir;
        const std::set<std::string> entries = help_entries(run_in(dir.path(), program, "--help").out);
        std::set<std::string> host_options;
        for (const std::string& entry : entries)
            if (entry.rfind("--", 0) == 0)
                host_options.insert(entry);
        EXPECT_EQ(man_host_options(program), host_options);
        // Every word of the synopsis, brackets and a value aside, has its
        // entry.
        std::istringstream synopsis(programs_test::synopsis_text(
            programs_test::man_section(programs_test::man_page_source(program + ".1"), "SYNOPSIS")));
        std::string word;
        synopsis >> word;  // the program's name
        while (synopsis >> word) {
            std::string bare = word.substr(word.front() == '[', word.size() - (word.front() == '[') * 2);
            bare = bare.substr(0, bare.find('='));
            EXPECT_EQ(entries.count(bare), 1u) << bare;
        }
    }
}

}  // namespace
