// A Windows command line split into its arguments as the C library splits
// it for argv: blanks and tabs between arguments, double quotes around
// blanks, backslashes doubled before a quote that is one; the program's
// name, first, ends at its closing quote or first blank, backslashes and
// all. CommandLineToArgvW does the same, but its library brings the
// window libraries into the process, and with them a console program
// would no longer hear of logoff and shutdown.
#pragma once

#include <string>
#include <vector>

namespace host {

std::vector<std::wstring> split_command_line(const std::wstring& line);

}  // namespace host
