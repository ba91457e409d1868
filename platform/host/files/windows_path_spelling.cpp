#include "platform/host/files/path_spelling.h"

#include <algorithm>
#include <cctype>

namespace host {

bool is_path_separator(char c) { return c == '\\' || c == '/'; }

namespace {

// The part of a network path's "//server/share" that ends at the next
// separator, from start; empty where there is none.
std::string part_at(const std::string& path, std::size_t start)
{
    const auto end = std::find_if(path.begin() + static_cast<std::ptrdiff_t>(start), path.end(), is_path_separator);
    return std::string(path.begin() + static_cast<std::ptrdiff_t>(start), end);
}

}  // namespace

// A Windows folder from the root has its drive and the path from the
// drive's root ("C:\Sounds", "C:/Sounds"), or is on a network share
// ("\\server\share\Sounds"). "C:Sounds" and "\Sounds", which Windows reads
// from the current folder of a drive, are no folder from the root, nor is
// a path of Windows's device spaces ("\\.\pipe\x", "\\?\C:\x"). The face's
// path has "/" between folders and no "/" at its end (file_system.h).
std::optional<std::string> folder_from_root(const std::string& typed)
{
    const bool on_drive = typed.size() >= 3 && std::isalpha(static_cast<unsigned char>(typed[0])) &&
                          typed[1] == ':' && is_path_separator(typed[2]);
    const bool on_share = typed.size() >= 2 && is_path_separator(typed[0]) && is_path_separator(typed[1]);
    if (on_share) {
        const std::string server = part_at(typed, 2);
        if (server.empty() || server == "." || server == "?" || 2 + server.size() >= typed.size() ||
            part_at(typed, 3 + server.size()).empty())
            return std::nullopt;
    } else if (!on_drive) {
        return std::nullopt;
    }
    std::string folder = typed;
    std::replace(folder.begin(), folder.end(), '\\', '/');
    while (folder.size() > 2 && folder.back() == '/')
        folder.pop_back();
    if (on_drive)
        folder[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(folder[0])));
    return folder;
}

std::string folder_from_root_forms()
{
    return "a host folder given with its drive (C:\\SOUNDS) or as a network share (\\\\SERVER\\SHARE)";
}

}  // namespace host
