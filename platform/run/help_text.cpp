/*
 * Composes the help page from the program's options and the host's. Both argument lists become
 * word and description pairs, and one width is measured over the two before either is laid out.
 * The running text and the descriptions pass through filled, which breaks lines at blanks.
 */
#include "platform/run/help_text.h"

#include <algorithm>

namespace run {

namespace {

constexpr std::size_t kHelpColumns = 79;

// The words of text filled into lines that begin at column indent, the
// first of them with its own start already written.
std::string filled(const std::string& text, std::size_t indent)
{
    std::string out;
    std::size_t column = indent;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string::npos)
            break;
        // For the last word find returns npos, which min turns into the text's end.
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::size_t length = end - start;
        // The 1 is the blank before the word: at column 70 a word of 8 ends at 79 and stays, one
        // of 9 moves down. A word too long for any line is not split but stands on a line of its
        // own.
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
        // The description starts at column width + 4, the indent given to filled: with width 10,
        // "--help" takes 2 + 6 + 6 = 14. The width must be no less than the longest word, or the
        // subtraction would wrap round.
        lines.append(width - entry.word.size() + 2, ' ');
        lines += filled(entry.description, width + 4) + "\n";
    }
    return lines;
}

}  // namespace

std::string help_text(const ProgramOptions& options, const std::vector<HostOption>& host_options)
{
    std::vector<HostOption> listed = host_options;
    listed.push_back({kHelpOption, "show this help and exit"});
    listed.push_back({kVersionOption, "show the version and exit"});
    std::vector<HelpEntry> host_entries;
    for (const HostOption& option : listed)
        host_entries.push_back(
            {option.takes_value() ? option.name + "=" + option.value_name : option.name, option.description});
    std::size_t width = 0;
    // Measured over both lists, so that their descriptions line up under each other.
    for (const std::vector<HelpEntry>& entries : {options.arguments, host_entries})
        for (const HelpEntry& entry : entries)
            width = std::max(width, entry.word.size());

    return "Usage: " + options.usage + "\n" + filled(options.summary, 0) + "\n\n" +
           filled(options.arguments_heading, 0) + "\n" + entry_lines(options.arguments, width) +
           "\nHost options (before the program's own arguments; -- ends them):\n" + entry_lines(host_entries, width) +
           "\nThe virtual machine's VPC_* settings: vpc-settings(7).\nEverything else: " + options.name + "(1).\n";
}

}  // namespace run
