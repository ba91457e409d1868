// Runs the built converter in a fresh folder and spells out what it should
// print.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/program_lines.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace veltron_test {

// The last text gets its CR LF too, and an empty list gives an empty string.
inline std::string lines(const std::vector<std::string>& texts)
{
    std::string joined;
    for (const std::string& text : texts)
        joined += text + "\r\n";
    return joined;
}

inline const std::string& kBanner = test_support::kVeltronBanner;

class VeltronRun : public testing::Test {
protected:
    // Runs the binary to its end and returns the result without checking it, so the exit code is
    // for the caller to judge.
    test_support::ProcessResult run(const std::vector<std::string>& args,
                                    const std::map<std::string, std::string>& env = {},
                                    const std::string& cwd = "")
    {
        test_support::ProcessOptions options;
        options.args = args;
        options.env = env;
        // An empty cwd stands for the test's own folder, where relative names such as IN are then
        // looked up.
        options.cwd = cwd.empty() ? dir.path() : cwd;
        return test_support::run_process(VELTRON_BINARY, options);
    }

    // GoogleTest builds a new fixture object for each test, so files last through one test and not
    // into the next.
    test_support::TempDir dir;
};

}  // namespace veltron_test
