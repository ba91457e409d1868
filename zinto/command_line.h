// Splitting the command tail into the input and output names, opening the
// input and creating the output.
#pragma once

#include <string>

namespace zinto {

// Fills input_handle, output_handle and input_name; returns only when both
// files are open. The input is opened with writing denied before the second
// word is looked for, so no name of the input can be created as output.
// The tail must outlive the run: input_name points into it.
void parse_command_line(const std::string& command_tail);

}  // namespace zinto
