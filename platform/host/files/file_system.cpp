/*
 * Splits paths at their last separator and decides, from the kind of file found, whether a path
 * may be deleted.
 */
#include "platform/host/files/file_system.h"

#include <cerrno>

#include "platform/host/files/path_spelling.h"

namespace host {

namespace {

// Where the path's last separator is; npos where it has none.
std::size_t last_separator(const std::string& path)
{
    for (std::size_t at = path.size(); at > 0; --at) {
        if (is_path_separator(path[at - 1]))
            return at - 1;
    }
    return std::string::npos;
}

}  // namespace

std::string folder_of(const std::string& path)
{
    const std::size_t slash = last_separator(path);
    if (slash == std::string::npos)
        return ".";
    // A separator at position 0 leaves nothing before it, so the root is named outright.
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Without a separator npos + 1 wraps to 0, and the whole path is the name.
std::string name_of(const std::string& path) { return path.substr(last_separator(path) + 1); }

Status removal_allowed(FileSystem& files, const std::string& path)
{
    const Result<FileStatus> named = files.link_status(path);
    if (!named.ok())
        return Status::failure(named.error());
    if (named.value().kind == FileKind::symbolic_link) {
        const Result<FileStatus> target = files.status(path);
        // A link whose target cannot be looked up passes, so dangling links can be removed.
        if (target.ok() && !target.value().is_regular())
            return Status::failure(EPERM);
    } else if (!named.value().is_regular()) {
        return Status::failure(EPERM);
    }
    return {};
}

}  // namespace host
