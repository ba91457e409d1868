/*
 * Splits a command line in one pass over a shared index: first the program's name, where a
 * backslash is a plain character, then the further arguments, where it may escape a quote. An
 * empty line still gives one argument, an empty name.
 */
#include "platform/host/files/windows_command_line.h"

namespace host {

namespace {

bool is_blank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

std::vector<std::wstring> split_command_line(const std::wstring& line)
{
    std::vector<std::wstring> arguments;
    std::size_t at = 0;
    std::wstring name;
    bool quoted = false;
    for (; at < line.size() && (quoted || !is_blank(line[at])); ++at) {
        if (line[at] == L'"')
            quoted = !quoted;
        else
            name += line[at];
    }
    arguments.push_back(name);

    while (true) {
        while (at < line.size() && is_blank(line[at]))
            ++at;
        if (at >= line.size())
            break;
        std::wstring argument;
        quoted = false;
        while (at < line.size() && (quoted || !is_blank(line[at]))) {
            // The run is counted before any of it is added, since a quote after it changes its
            // meaning: a\\\"b has three, which give one backslash and a plain quote, a\"b.
            std::size_t backslashes = 0;
            while (at < line.size() && line[at] == L'\\') {
                ++backslashes;
                ++at;
            }
            if (at < line.size() && line[at] == L'"') {
                // 2n backslashes before a quote are n and the quote opens or
                // closes; 2n + 1 are n and a quote itself. Inside quotes, a
                // doubled quote is a quote itself.
                argument.append(backslashes / 2, L'\\');
                if (backslashes % 2 == 1) {
                    argument += L'"';
                } else if (quoted && at + 1 < line.size() && line[at + 1] == L'"') {
                    argument += L'"';
                    // Passes the pair's first quote; the step below passes its second.
                    ++at;
                } else {
                    quoted = !quoted;
                }
                ++at;
            } else {
                argument.append(backslashes, L'\\');
                // Tested again because the run may have stopped at the line's end or at a blank
                // that ends the argument.
                if (at < line.size() && (quoted || !is_blank(line[at])))
                    argument += line[at++];
            }
        }
        arguments.push_back(argument);
    }
    return arguments;
}

}  // namespace host
