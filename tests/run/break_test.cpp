// A Ctrl-C or Ctrl-Break that DOS itself ends a program on shows "^C" and
// a line end, as DOS does, so that the shell's prompt starts on a line of
// its own and the break never ends a program without a word.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/terminal_run.h"
#include "tests/veltron/snd_builder.h"
#include "tests/support/wav_builder.h"

namespace {

using test_support::TempDir;
using test_support::TerminalRun;
using test_support::TerminalRunOptions;

std::string snd_of_one_note(std::size_t length)
{
    snd_builder::File file;
    file.notes.push_back(snd_builder::note(snd_builder::ramp(length)));
    return snd_builder::compact(file);
}

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Scripted keys reach the machine at once: MURLEK (on a machine without the
// DAC, which it refuses before it sets its own break handlers) and VELTRON
// are ended by DOS at their first line of output.
TEST(BreakBeforeTheProgramsOwnHandlers, ShowsCaretCAndALineEnd)
{
    TempDir dir;
    dir.write("in.snd", snd_of_one_note(100));
    const struct {
        const char* name;
        std::string binary;
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
    } cases[] = {
        {"murlek Ctrl-C", MURLEK_BINARY, {"take"}, {{"VPC_MODEL", "at"}, {"VPC_KEYS", "0:^C"}}},
        {"murlek Ctrl-Break", MURLEK_BINARY, {"take"}, {{"VPC_MODEL", "at"}, {"VPC_KEYS", "0:^Break"}}},
        {"veltron Ctrl-C", VELTRON_BINARY, {"in.snd"}, {{"VPC_KEYS", "0:^C"}}},
        {"veltron Ctrl-Break", VELTRON_BINARY, {"in.snd"}, {{"VPC_KEYS", "0:^Break"}}},
    };
    for (const auto& c : cases) {
        test_support::ProcessOptions options;
        options.args = c.args;
        options.env = c.env;
        options.env["VPC_CLOCK"] = "virtual";
        options.cwd = dir.path();
        const test_support::ProcessResult result = test_support::run_process(c.binary, options);
        EXPECT_EQ(result.exit_code, 255) << c.name;
        EXPECT_EQ(result.out, "^C\r\n") << c.name;
        EXPECT_EQ(result.err, "") << c.name;
    }
}

// At a terminal in canonical mode the terminal shows a typed Ctrl-C itself;
// DOS then only ends the line. A SIGINT from elsewhere shows nothing, so
// DOS writes the ^C too. Disk writes are slowed to a crawl so that the
// break comes while the program works.
TEST(BreakAtATerminal, ShowsCaretCOnceThenTheLineEnds)
{
    TempDir dir;
    dir.write("in.snd", snd_of_one_note(2000));
    dir.write("in.wav", wav_builder::pcm_wav({2, 8000, 16}, std::string(8000, '\0')));
    const struct {
        const char* name;
        std::string binary;
        std::vector<std::string> args;
        std::string answers;  // typed ahead at the first question, if any
        bool typed;           // Ctrl-C typed at the terminal, or SIGINT sent
    } cases[] = {
        {"veltron, typed", VELTRON_BINARY, {"in.snd"}, "", true},
        {"veltron, sent", VELTRON_BINARY, {"in.snd"}, "", false},
        {"zinto converting, typed", ZINTO_BINARY, {"in.wav", "out.wav"}, "\r\r\r", true},
    };
    for (const auto& c : cases) {
        TerminalRunOptions options;
        options.args = c.args;
        options.env = {{"VPC_DISK_RATE", "2000"}};
        options.cwd = dir.path();
        TerminalRun run(c.binary, options);
        ASSERT_TRUE(run.started());
        if (!c.answers.empty()) {
            ASSERT_TRUE(run.wait_for_prompt("(Y/n)  ")) << c.name;
            run.type(c.answers);
            ASSERT_TRUE(run.wait_for_output("(y/N)  ")) << c.name;
        }
        ASSERT_TRUE(run.wait_for_output("\n")) << c.name;
        usleep(300000);
        if (c.typed)
            run.type("\x03");
        else
            run.send_signal(SIGINT);
        EXPECT_EQ(run.finish(), 255) << c.name;
        EXPECT_EQ(occurrences(run.output(), "^C"), 1u) << c.name << ": " << run.shown();
        EXPECT_TRUE(run.shown().ends_with("^C\n")) << c.name << ": " << run.shown();
        EXPECT_EQ(run.settings(), run.settings_at_start()) << c.name;
    }
}

}  // namespace
