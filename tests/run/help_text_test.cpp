// --help names the host's pages: the manual pages on Linux; on Windows,
// which has no man, the text pages beside the program, and what differs
// there. Everything above that is the same on both.
#include "platform/run/help_text.h"

#include <gtest/gtest.h>

namespace {

run::ProgramOptions program(bool takes_end_requests)
{
    run::ProgramOptions options;
    options.name = "rec";
    options.usage = "rec file";
    options.summary = "Records.";
    options.arguments = {{"file", "where to"}};
    if (takes_end_requests)
        options.end_request_effect = [] { return run::EndRequestEffect{}; };
    return options;
}

std::string after(const std::string& text, const std::string& mark) { return text.substr(text.find(mark)); }

TEST(HelpText, EachHostNamesItsOwnPagesAndWindowsSaysWhatDiffers)
{
    const std::string linux_help = run::help_text(program(false), {}, host::HostSystem::linux_host);
    EXPECT_EQ(after(linux_help, "\nThe virtual"),
              "\nThe virtual machine's VPC_* settings: vpc-settings(7).\nEverything else: rec(1).\n");

    const std::string windows_help = run::help_text(program(false), {}, host::HostSystem::windows_host);
    EXPECT_EQ(windows_help.substr(0, windows_help.find("\nThe virtual")),
              linux_help.substr(0, linux_help.find("\nThe virtual")));
    EXPECT_EQ(after(windows_help, "\nThe virtual"),
              "\nThe virtual machine's VPC_* settings: vpc-settings.txt.\n"
              "Everything else: rec.txt.\n"
              "\n"
              "On Windows these pages are text files beside rec.exe, as there is no man; the\n"
              "DOS drive letters are the Windows ones (C: is C:\\) and VPC_DRIVE_X names a\n"
              "Windows folder; Ctrl-C and Ctrl-Break reach the program as DOS's Ctrl-C and\n"
              "Break do; closing the console window ends the program.\n");

    // Where the program serves requests to end, the window's closing is one.
    EXPECT_EQ(after(run::help_text(program(true), {}, host::HostSystem::windows_host), "closing"),
              "closing the console window asks the program to end, as rec.txt says\nof SIGHUP.\n");
}

}  // namespace
