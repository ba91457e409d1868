/*
 * Builds the help page as one string. help_text gathers the program's arguments and its host
 * options into word and description pairs, measures the widest word over both lists, and lays the
 * two lists out with that one width. All wrapping goes through filled, which breaks text at blanks
 * and indents the lines it continues. The closing part depends on the host system passed in, not
 * on the one compiled for.
 */
#include "platform/run/help_text.h"

#include <algorithm>

namespace run {

namespace {

// One less than a terminal's 80 columns, so that a full line leaves the last column free.
constexpr std::size_t kHelpColumns = 79;

// The words of text filled into lines that begin at column indent, the
// first of them with its own start already written.
std::string filled(const std::string& text, std::size_t indent)
{
    std::string out;
    std::size_t column = indent;
    std::size_t at = 0;
    while (at < text.size()) {
        // Runs of blanks collapse to one, and trailing blanks end the loop. Only the blank
        // separates words; a line end inside text would count as part of a word.
        const std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string::npos)
            break;
        // The last word has no blank after it: find gives npos, which min turns into the end of
        // text.
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::size_t length = end - start;
        // The 1 is the blank before the word: at column 70 a word of 8 ends at 79 and stays, one
        // of 9 goes to the next line. A word at the indent is never moved, so one too long for a
        // line stands alone and overruns it without leaving an empty line.
        if (column > indent && column + 1 + length > kHelpColumns) {
            out += '\n';
            out.append(indent, ' ');
            column = indent;
        } else if (column > indent) {
            out += ' ';
            ++column;
        }
        out.append(text, start, length);
        column += length;
        at = end;
    }
    return out;
}

std::string entry_lines(const std::vector<HelpEntry>& entries, std::size_t width)
{
    std::string lines;
    for (const HelpEntry& entry : entries) {
        lines += "  " + entry.word;
        // width must be at least the word's size, or the unsigned difference wraps. With width 9,
        // a word of 6 gets 5 blanks, so its description begins at column 2 + 6 + 5 = 13, which is
        // the width + 4 passed as indent below.
        lines.append(width - entry.word.size() + 2, ' ');
        lines += filled(entry.description, width + 4) + "\n";
    }
    return lines;
}

// Where to read more: the manual pages, or on Windows the text pages of
// the same names and what differs there.
std::string more_text(const ProgramOptions& options, host::HostSystem system)
{
    if (system == host::HostSystem::linux_host)
        return "The virtual machine's VPC_* settings: vpc-settings(7).\nEverything else: " + options.name + "(1).\n";
    // Closing the window stands for the hang-up of a Linux terminal.
    const std::string closing = options.end_request_effect
                                    ? "asks the program to end, as " + options.name + ".txt says of SIGHUP"
                                    : "ends the program";
    return "The virtual machine's VPC_* settings: vpc-settings.txt.\nEverything else: " + options.name + ".txt.\n\n" +
           filled("On Windows these pages are text files beside " + options.name +
                      ".exe, as there is no man; the DOS drive letters are the Windows ones (C: is C:\\) and "
                      "VPC_DRIVE_X names a Windows folder; Ctrl-C and Ctrl-Break reach the program as DOS's Ctrl-C "
                      "and Break do; closing the console window " +
                      closing + ".",
                  0) +
           "\n";
}

}  // namespace

std::string help_text(const ProgramOptions& options, const std::vector<HostOption>& host_options,
                      host::HostSystem system)
{
    std::vector<HostOption> listed = host_options;
    listed.push_back({kHelpOption, "show this help and exit"});
    listed.push_back({kVersionOption, "show the version and exit"});
    std::vector<HelpEntry> host_entries;
    for (const HostOption& option : listed)
        host_entries.push_back(
            {option.takes_value() ? option.name + "=" + option.value_name : option.name, option.description});
    // One width for both lists, so that their descriptions line up down the page.
    std::size_t width = 0;
    for (const std::vector<HelpEntry>& entries : {options.arguments, host_entries})
        for (const HelpEntry& entry : entries)
            width = std::max(width, entry.word.size());

    return "Usage: " + options.usage + "\n" + filled(options.summary, 0) + "\n\n" +
           filled(options.arguments_heading, 0) + "\n" + entry_lines(options.arguments, width) +
           "\nHost options (before the program's own arguments; -- ends them):\n" + entry_lines(host_entries, width) +
           "\n" + more_text(options, system);
}

}  // namespace run
