// Runs a built program as a black box: arguments, environment, working
// folder and standard input in; exit code, standard output and standard
// error out, byte for byte.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace test_support {

struct ProcessOptions {
    std::vector<std::string> args;
    // Added to the environment of the test (from which every VPC_* variable
    // is removed first, so a developer's own settings do not leak in).
    std::map<std::string, std::string> env;
    std::string cwd;  // empty: the test's own
    std::string stdin_data;
    bool stdout_to_dev_full = false;
    // Standard output is a pipe whose reading end is already closed.
    bool stdout_to_closed_pipe = false;
    // Standard error, and if asked standard output too, is a pseudo-terminal
    // of this many columns (standard input stays a pipe).
    bool stderr_on_terminal = false;
    bool stdout_on_terminal = false;
    unsigned short terminal_columns = 80;
};

struct ProcessResult {
    int exit_code = -1;  // 128 + signal number when a signal ended it
    std::string out;
    std::string err;
    std::string terminal;  // what the program wrote on the pseudo-terminal
};

ProcessResult run_process(const std::string& program, const ProcessOptions& options);

}  // namespace test_support
