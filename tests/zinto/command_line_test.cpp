// The command line and the files: the order in which the input is opened
// and the output created, and every refusal that comes before the header.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/wav_builder.h"
#include "tests/zinto/zinto_runner.h"

namespace {

using namespace wav_builder;
using namespace zinto_test;
using test_support::TempDir;

// Mono 8-bit input of four samples. The default answers copy such samples unchanged, so a
// successful output has 44 + 4 = 48 bytes.
const std::string kInput = pcm_wav({1, 8000, 8}, bytes({1, 2, 3, 4}));

// Counts what lies in the folder under whatever name, so a stray output is noticed even if it is
// not called out.wav.
std::size_t entries(const TempDir& dir)
{
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir.path()), {}));
}

TEST(CommandLine, TooFewWordsShowTheUsageText)
{
    // The case names count the separator between two arguments as a blank, so an argument of one
    // blank after the file name makes two blanks.
    const struct {
        const char* name;
        std::vector<std::string> args;
        bool input_exists;
    } cases[] = {
        {"no arguments", {}, false},
        {"only blanks", {" \t "}, false},
        {"one word, no input opened", {"missing.wav"}, false},
        {"one word and one blank", {"missing.wav", ""}, false},
        {"an existing input and two blanks", {"in.wav", " "}, true},
        {"an existing input and a TAB", {"in.wav\t", ""}, true},
    };
    for (const auto& c : cases) {
        TempDir dir;
        if (c.input_exists)
            dir.write("in.wav", kInput);
        const auto r = run_zinto(c.args, "", dir.path());
        EXPECT_EQ(r.exit_code, 1) << c.name;
        EXPECT_EQ(r.out, kUsage) << c.name;
        EXPECT_EQ(entries(dir), c.input_exists ? 1u : 0u) << c.name << ": no file may be created";
    }
}

TEST(CommandLine, InputIsOpenedBeforeTheSecondWordIsLookedFor)
{
    // The input's name is followed by one blank more than in the usage case above, and that is
    // enough for the program to try the input. The missing file is then reported in place of the
    // usage text, although there is no second word.
    TempDir dir;
    const auto r = run_zinto({"missing.wav", " "}, "", dir.path());
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, kOpenInput);
}

TEST(CommandLine, MissingInputCreatesNoOutput)
{
    TempDir dir;
    const auto r = run_zinto({"missing.wav", "out.wav"}, "", dir.path());
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, kOpenInput);
    // A failed open must end the run before the output is created, or an empty file would be left
    // behind.
    EXPECT_FALSE(dir.exists("out.wav"));
}

TEST(CommandLine, BlanksAndTabsSeparateAndAThirdWordIsIgnored)
{
    const struct {
        const char* name;
        std::vector<std::string> args;
    } cases[] = {
        {"TAB between", {"in.wav\tout.wav"}},
        {"blanks and TABs around", {" \tin.wav \t", "\tout.wav\t "}},
        {"a third word", {"in.wav", "out.wav", "third.wav"}},
        {"a third word after a TAB", {"in.wav out.wav\tthird.wav"}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("in.wav", kInput);
        // Three empty lines answer the three questions with their defaults.
        const auto r = run_zinto(c.args, "\n\n\n", dir.path());
        EXPECT_EQ(r.exit_code, 0) << c.name;
        EXPECT_EQ(r.out, report("in.wav", 1, 8000, 8) + kQuestions) << c.name;
        EXPECT_EQ(dir.read("out.wav").size(), 48u) << c.name;
        EXPECT_FALSE(dir.exists("third.wav")) << c.name;
    }
}

TEST(CommandLine, OutputInAMissingFolderCannotBeCreated)
{
    TempDir dir;
    dir.write("in.wav", kInput);
    // The input exists, so this refusal can come only from creating the output. The expected text
    // holds neither the report nor the questions, so the refusal comes before both.
    const auto r = run_zinto({"in.wav", "nowhere/out.wav"}, "", dir.path());
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, kCreateOutput);
}

TEST(CommandLine, NoNameOfTheInputCanBeItsOutput)
{
    // The input can be reached under names that differ as text: by another path, a backslash,
    // other letter case or a link. Comparing the two words as typed would catch only the first
    // case.
    const struct {
        const char* name;
        const char* output;
    } cases[] = {
        {"the same name", "in.wav"},
        {"a path through the folder", "./in.wav"},
        {"a backslash path", ".\\in.wav"},
        {"another case", "IN.WAV"},
        {"a symbolic link", "link.wav"},
        {"a hard link", "hard.wav"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("in.wav", kInput);
        // The link's target is relative and is resolved from the folder that holds the link, so it
        // points to this test's own in.wav.
        ASSERT_EQ(symlink("in.wav", dir.file("link.wav").c_str()), 0);
        // A hard link is a second directory entry for the same file and has no target path to
        // resolve, so even two fully resolved paths would differ here.
        ASSERT_EQ(link(dir.file("in.wav").c_str(), dir.file("hard.wav").c_str()), 0);
        const auto r = run_zinto({"in.wav", c.output}, "\n\n\n", dir.path());
        EXPECT_EQ(r.exit_code, 1) << c.name;
        EXPECT_EQ(r.out, kCreateOutput) << c.name;
        // Opening the input for output would normally empty it, so the refusal has to come before
        // the file is touched.
        EXPECT_EQ(dir.read("in.wav"), kInput) << c.name << ": the input must stay as it was";
    }
}

TEST(CommandLine, AnExistingOutputIsReplaced)
{
    TempDir dir;
    dir.write("in.wav", kInput);
    // The old file is much longer than the new 48 bytes, so the size check fails if its tail is
    // left standing.
    dir.write("out.wav", std::string(5000, 'x'));
    const auto r = run_zinto({"in.wav", "out.wav"}, "\n\n\n", dir.path());
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(dir.read("out.wav").substr(44), bytes({1, 2, 3, 4}));
    EXPECT_EQ(dir.read("out.wav").size(), 48u);
}

TEST(CommandLine, TheNameIsReportedAsTyped)
{
    TempDir dir;
    // The file's name and the typed one differ in case. The input must still be found, and the
    // report must show song.wav as typed, not the name found in the folder.
    dir.write("Song.WAV", kInput);
    const auto r = run_zinto({"song.wav", "out.wav"}, "\n\n\n", dir.path());
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, report("song.wav", 1, 8000, 8) + kQuestions);
}

}  // namespace
