/*
 * Searches the PATH folder by folder for an executable, and reads the environment switch that
 * decides whether a missing one fails a test.
 */
#include "tests/support/outside_tool.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace test_support {

std::string find_tool(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = folder + "/" + name;
        // An empty PATH entry is passed over, so it does not stand for the working folder.
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

bool have_tool(const std::string& name) { return !find_tool(name).empty(); }

bool oracles_required()
{
    const char* value = std::getenv("TESTS_REQUIRE_ORACLES");
    // Unset, empty and "0" mean no; another value, even "false", means yes.
    return value != nullptr && *value != '\0' && std::string(value) != "0";
}

}  // namespace test_support
