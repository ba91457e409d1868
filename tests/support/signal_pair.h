// Runs a built program as a black box and, once a text has shown on its
// standard output and a while has passed, sends it two signals a few
// microseconds apart, as a service manager that sends SIGTERM and then
// SIGHUP does.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace test_support {

struct SignalPairRun {
    std::vector<std::string> args;
    // Added to the environment of the test, from which every VPC_* variable
    // is removed first.
    std::map<std::string, std::string> env;
    std::string cwd;
    std::string stdin_data;  // at most a pipe's worth
    // Where the wait for the first signal starts.
    std::string after_output;
    std::chrono::milliseconds delay{0};
    int first = 0;
    int second = 0;
    // Between the two, timed by spinning on the clock.
    std::chrono::microseconds gap{0};
};

struct SignalPairResult {
    int exit_code = -1;  // 128 + signal number when a signal ended it
    std::string out;
    std::string err;
    bool sent = false;  // the text came, and both signals went
    // From the moment the text was seen to the first signal.
    std::chrono::microseconds text_to_first{0};
};

SignalPairResult run_with_signal_pair(const std::string& program, const SignalPairRun& run);

}  // namespace test_support
