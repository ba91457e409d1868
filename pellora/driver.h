// The divider tester's driver: start-up with its two refusals, the menu
// loop and the clean-up that runs on every end.
#pragma once

namespace pellora {

// Runs the tester from start-up to "Halt program". The refusals end the
// program with exit code 0 through the DOS layer.
void program_main();

}  // namespace pellora
