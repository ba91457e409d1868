/*
 * Copies the inherited environment without the entries the test replaces, then appends the test's
 * own, so that no name in extra appears twice.
 */
#include "tests/support/child_environment.h"

extern char** environ;

namespace test_support {

std::vector<std::string> child_environment(const std::map<std::string, std::string>& extra)
{
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (text.rfind("VPC_", 0) == 0)
            continue;
        const std::string name = text.substr(0, text.find('='));
        if (extra.count(name) == 0)
            env.push_back(text);
    }
    for (const auto& [name, value] : extra)
        env.push_back(name + "=" + value);
    return env;
}

// Takes the strings by mutable reference because execve wants char*; adding to the vector
// afterwards can leave these pointers dangling.
std::vector<char*> pointers(std::vector<std::string>& texts)
{
    std::vector<char*> result;
    for (std::string& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

}  // namespace test_support
