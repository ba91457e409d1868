#include "platform/host/files/path_spelling.h"

namespace host {

bool is_path_separator(char c) { return c == '/'; }

// A Linux folder from the root begins with "/"; it is kept as typed.
std::optional<std::string> folder_from_root(const std::string& typed)
{
    if (typed.empty() || typed[0] != '/')
        return std::nullopt;
    return typed;
}

std::string folder_from_root_forms() { return "a host folder given from the root (beginning with /)"; }

}  // namespace host
