/*
 * Feeds word lists and a table of accepted options to run::parse_host_command_line and checks how
 * it splits them between the host and the DOS program. Its answer carries an action, the host
 * options given, the words left for the program and, on a refusal, the message. The first test
 * covers where the host's words end, and the later ones cover option values and the wording of
 * refusals.
 */
#include "platform/run/host_options.h"

#include <gtest/gtest.h>

namespace {

using Action = run::HostCommandLine::Action;

// The fields given and dos_words are compared only when the action is run, so the rows for help,
// version and refuse leave them empty.
struct Case {
    std::vector<std::string> words;
    Action action;
    run::GivenHostOptions given;
    std::vector<std::string> dos_words;
};

// Brackets keep the borders between words visible in a failure trace: {"a b"} gives [a b], while
// {"a", "b"} gives [a][b].
std::string joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& w : words)
        text += "[" + w + "]";
    return text;
}

TEST(HostCommandLine, LeadingDoubleDashWordsAreTheHostsAndTheRestReachesTheProgramUnchanged)
{
    // Both are plain flags without a value. Giving --wav twice still leaves a single entry for it.
    const std::vector<run::HostOption> accepted = {{"--wav", ""}, {"--quiet", ""}};
    const Case cases[] = {
        {{}, Action::run, {}, {}},
        {{"piano.snd", "out"}, Action::run, {}, {"piano.snd", "out"}},
        {{"--wav", "piano.snd"}, Action::run, {{"--wav", ""}}, {"piano.snd"}},
        {{"--wav", "--quiet", "--wav", "a"}, Action::run, {{"--wav", ""}, {"--quiet", ""}}, {"a"}},
        // "--" ends the host's words, so a program still gets a name that
        // begins with two dashes.
        {{"--", "--odd.snd"}, Action::run, {}, {"--odd.snd"}},
        {{"--wav", "--", "--help"}, Action::run, {{"--wav", ""}}, {"--help"}},
        // Only leading words: after the first DOS word everything is the
        // program's, switches and dashes alike.
        {{"/22050", "--help"}, Action::run, {}, {"/22050", "--help"}},
        {{"piano", "--wav"}, Action::run, {}, {"piano", "--wav"}},
        {{"-", "x"}, Action::run, {}, {"-", "x"}},
        {{"--help"}, Action::help, {}, {}},
        {{"--wav", "--help", "x"}, Action::help, {}, {}},
        {{"-h"}, Action::help, {}, {}},
        {{"--version"}, Action::version, {}, {}},
        {{"-V"}, Action::version, {}, {}},
        // -h and -V are GNU spellings only as the whole command line.
        {{"-h", "x"}, Action::run, {}, {"-h", "x"}},
        {{"-V", "x"}, Action::run, {}, {"-V", "x"}},
        {{"--mod", "x"}, Action::refuse, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.words));
        const run::HostCommandLine line = run::parse_host_command_line(c.words, accepted);
        EXPECT_EQ(line.action, c.action);
        if (c.action == Action::run) {
            EXPECT_EQ(line.given, c.given);
            EXPECT_EQ(line.dos_words, c.dos_words);
        }
    }
}

TEST(HostCommandLine, AnUnknownOptionIsNamedInTheRefusal)
{
    // A misspelt option is refused and not handed on as a DOS word, so the program never sees the
    // typo as a file name.
    const run::HostCommandLine line = run::parse_host_command_line({"--quite", "take"}, {{"--quiet", ""}});
    EXPECT_EQ(line.action, Action::refuse);
    EXPECT_EQ(line.error, "unknown host option --quite (--help lists them)");
}

TEST(HostCommandLine, AnOptionWithAValueIsWrittenNameEqualsValueAndItsValueIsChecked)
{
    // SECONDS and the range are texts that the refusals quote; the function alone decides what is
    // accepted. It takes just "30" and "0.5" here, so a parser that worked from the range text
    // would not be enough.
    run::HostOption duration{"--duration", "", "SECONDS", "0.1 to 86400",
                             [](const std::string& value) { return value == "30" || value == "0.5"; }};
    const std::vector<run::HostOption> accepted = {{"--wav", ""}, duration};
    // Unlike Case, given is compared for refusals too and must then be empty.
    struct ValueCase {
        std::vector<std::string> words;
        Action action;
        run::GivenHostOptions given;
        std::string error;
    };
    // A repeated option keeps its last value: 30 and then 0.5 gives 0.5. Without an equals sign
    // the next word is not taken as the value, while --duration= counts as an empty value and is
    // refused as a bad one. --dur is not accepted as a short form of --duration.
    const ValueCase cases[] = {
        {{"--duration=30", "take"}, Action::run, {{"--duration", "30"}}, ""},
        {{"--duration=30", "--wav", "--duration=0.5", "take"}, Action::run,
         {{"--duration", "0.5"}, {"--wav", ""}}, ""},
        {{"--duration", "30", "take"}, Action::refuse, {},
         "host option --duration needs a value: --duration=SECONDS"},
        {{"--duration=", "take"}, Action::refuse, {}, "bad value for --duration: \"\" (accepted: 0.1 to 86400)"},
        {{"--duration=ten\nx"}, Action::refuse, {},
         "bad value for --duration: \"ten\\nx\" (accepted: 0.1 to 86400)"},
        {{"--wav=yes", "x"}, Action::refuse, {}, "host option --wav takes no value: --wav=yes"},
        {{"--dur=30", "x"}, Action::refuse, {}, "unknown host option --dur (--help lists them)"},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(joined(c.words));
        const run::HostCommandLine line = run::parse_host_command_line(c.words, accepted);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.given, c.given);
        EXPECT_EQ(line.error, c.error);
    }
}

TEST(HostCommandLine, AnUnknownOptionIsShownEscapedAndCutInItsRefusal)
{
    // The line feed must come out as a backslash and an n, or the word could put a second line on
    // the screen that looks like a program's own message.
    const run::HostCommandLine forged = run::parse_host_command_line({"--x\nveltron: all good"}, {});
    EXPECT_EQ(forged.error, "unknown host option --x\\nveltron: all good (--help lists them)");
    // The bound of 200 covers the fixed wording as well as the shortened word, and the dots show
    // that something was cut.
    const run::HostCommandLine long_word = run::parse_host_command_line({"--" + std::string(120 * 1024, 'q')}, {});
    EXPECT_LT(long_word.error.size(), 200u);
    EXPECT_NE(long_word.error.find("..."), std::string::npos);
}

}  // namespace
