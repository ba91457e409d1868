/*
 * Splits the process's UTF-16 command line and gives its arguments in UTF-8.
 */
#include "platform/host/files/program_arguments.h"

#include <windows.h>

#include "platform/host/files/windows_command_line.h"
#include "platform/host/files/windows_paths.h"

namespace host {

// The parameters go unread, since narrow arguments can lose characters outside the ANSI code page.
std::vector<std::string> program_arguments(int, char**)
{
    const std::vector<std::wstring> split = split_command_line(GetCommandLineW());
    std::vector<std::string> arguments;
    // From 1: the command line starts with the program's name.
    for (std::size_t i = 1; i < split.size(); ++i)
        arguments.push_back(utf8_text(split[i]));
    return arguments;
}

}  // namespace host
