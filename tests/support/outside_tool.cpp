#include "tests/support/outside_tool.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace test_support {

bool have_tool(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

bool oracles_required()
{
    const char* value = std::getenv("TESTS_REQUIRE_ORACLES");
    return value != nullptr && *value != '\0' && std::string(value) != "0";
}

}  // namespace test_support
