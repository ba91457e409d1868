// Outside oracles (sox, ffmpeg, openmpt123 ...) are Debian packages that CI
// installs. Where one is missing a test that needs it is skipped, unless
// TESTS_REQUIRE_ORACLES is set, as CI sets it: then it fails.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace test_support {

// The tool's path found on the PATH; empty where it is missing.
std::string find_tool(const std::string& name);
bool have_tool(const std::string& name);
bool oracles_required();

}  // namespace test_support

#define REQUIRE_TOOL(name)                                                              \
    do {                                                                                \
        if (!::test_support::have_tool(name)) {                                         \
            if (::test_support::oracles_required())                                     \
                FAIL() << "outside tool " << (name) << " is required but missing";      \
            else                                                                        \
                GTEST_SKIP() << "outside tool " << (name) << " is not installed";       \
        }                                                                               \
    } while (0)
