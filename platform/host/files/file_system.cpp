#include "platform/host/files/file_system.h"

#include <cerrno>

namespace host {

std::string folder_of(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

Status removal_allowed(FileSystem& files, const std::string& path)
{
    const Result<FileStatus> named = files.link_status(path);
    if (!named.ok())
        return Status::failure(named.error());
    if (named.value().kind == FileKind::symbolic_link) {
        const Result<FileStatus> target = files.status(path);
        if (target.ok() && !target.value().is_regular())
            return Status::failure(EPERM);
    } else if (!named.value().is_regular()) {
        return Status::failure(EPERM);
    }
    return {};
}

}  // namespace host
