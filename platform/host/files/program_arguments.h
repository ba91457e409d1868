// The program's arguments as the faces carry text: in UTF-8, so that a
// name in the command tail reaches the files as the user typed it.
#pragma once

#include <string>
#include <vector>

namespace host {

// The arguments after the program's name. Linux gives them as they came;
// Windows from the process's UTF-16 command line, since the C library's
// argv holds them only in the ANSI code page, which lacks most characters.
std::vector<std::string> program_arguments(int argc, char** argv);

}  // namespace host
