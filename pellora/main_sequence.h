// The divider tester's main sequence: start-up with its two refusals, the menu
// loop and the clean-up that runs on every end.
#pragma once

#include <string_view>

namespace pellora {

// Runs the tester from start-up to "Halt program". The refusals end the
// program with exit code 0 through the DOS layer. The tester takes no
// arguments: a command tail that holds any is a hint for the host.
void program_main(std::string_view command_tail);

}  // namespace pellora
