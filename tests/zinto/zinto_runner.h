// Runs the built zinto in a folder of its own, with the answers on standard
// input, and states the texts it is expected to print.
#pragma once

#include <signal.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace zinto_test {

inline test_support::ProcessResult run_zinto(const std::vector<std::string>& args, const std::string& answers,
                                             const std::string& cwd,
                                             const std::map<std::string, std::string>& env = {})
{
    // A refused file ends the program before it reads its answers.
    signal(SIGPIPE, SIG_IGN);
    test_support::ProcessOptions options;
    options.args = args;
    options.stdin_data = answers;
    options.cwd = cwd;
    options.env = env;
    return test_support::run_process(ZINTO_BINARY, options);
}

inline const std::string kUsage = "Usage:  ZINTO <input file> <output file>\r\n- see docs for details.\r\n";
inline const std::string kOpenInput = "Error opening input file.\r\n";
inline const std::string kCreateOutput = "Unable to create output file.\r\n";
inline const std::string kReadError = "Error reading input .wav file.\r\n";
inline const std::string kWriteError = "Error writing output .wav file.\r\n";
inline const std::string kInvalid = "Input .wav file invalid or unsupported type.\r\n";

inline const std::string kQuestions =
    "        Mix to mono? (Y/n)  \r\n   Convert to 8-bit? (Y/n)  \r\nHalve sampling rate? (y/N)  \r\n";

inline std::string report(const std::string& name, unsigned channels, unsigned long rate, unsigned bits)
{
    return "Input file:  " + name + "\r\n\t" + std::to_string(channels) + " channels\r\n\t" + std::to_string(rate) +
           " samples per second (Hz)\r\n\t" + std::to_string(bits) + " bits per channel\r\n\t" +
           (bits > 8 ? "samples are signed\r\n\r\n" : "samples are unsigned\r\n\r\n");
}

// Answers as lines: "" keeps a default.
inline std::string answer_lines(const std::string& mix, const std::string& narrow, const std::string& halve)
{
    return mix + "\n" + narrow + "\n" + halve + "\n";
}

}  // namespace zinto_test
