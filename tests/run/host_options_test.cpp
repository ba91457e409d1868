#include "platform/run/host_options.h"

#include <gtest/gtest.h>

namespace {

using Action = run::HostCommandLine::Action;

struct Case {
    std::vector<std::string> words;
    Action action;
    std::set<std::string> given;
    std::vector<std::string> dos_words;
};

TEST(HostCommandLine, LeadingDoubleDashWordsAreTheHostsAndTheRestReachesTheProgramUnchanged)
{
    const std::vector<run::HostOption> accepted = {{"--wav", ""}, {"--quiet", ""}};
    const Case cases[] = {
        {{}, Action::run, {}, {}},
        {{"piano.snd", "out"}, Action::run, {}, {"piano.snd", "out"}},
        {{"--wav", "piano.snd"}, Action::run, {"--wav"}, {"piano.snd"}},
        {{"--wav", "--quiet", "--wav", "a"}, Action::run, {"--wav", "--quiet"}, {"a"}},
        // "--" ends the host's words, so a program still gets a name that
        // begins with two dashes.
        {{"--", "--odd.snd"}, Action::run, {}, {"--odd.snd"}},
        {{"--wav", "--", "--help"}, Action::run, {"--wav"}, {"--help"}},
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
        std::string joined;
        for (const std::string& w : c.words)
            joined += "[" + w + "]";
        SCOPED_TRACE(joined);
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
    const run::HostCommandLine line = run::parse_host_command_line({"--quite", "take"}, {{"--quiet", ""}});
    EXPECT_EQ(line.action, Action::refuse);
    EXPECT_EQ(line.error, "unknown host option --quite (--help lists them)");
}

}  // namespace
