// What the tests hand a program they start: the environment of the test
// with every VPC_* variable taken out (a developer's own settings stay out
// of the run) and the test's own added, and the argument and environment
// vectors execve takes.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace test_support {

std::vector<std::string> child_environment(const std::map<std::string, std::string>& extra);

// Pointers into the texts, ending in a null pointer; valid while they are.
std::vector<char*> pointers(std::vector<std::string>& texts);

}  // namespace test_support
