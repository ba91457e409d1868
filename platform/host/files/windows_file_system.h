// The Windows host's own file system: paths with drive letters
// ("C:/Sounds/chimes.snd"), names in UTF-8 at the face and UTF-16 below it.
#pragma once

#include "platform/host/files/file_system.h"

namespace host {

class WindowsFileSystem final : public FileSystem {
public:
    Result<FileStatus> status(const std::string& path) override;
    Result<FileStatus> link_status(const std::string& path) override;
    Result<std::unique_ptr<File>> open(const std::string& path, const OpenRequest& request) override;
    Status remove(const std::string& path) override;
    Result<std::vector<std::string>> list(const std::string& folder) override;
    Result<std::string> real_path(const std::string& path) override;
    Result<std::string> current_folder() override;
    Result<std::uint64_t> free_bytes(const std::string& folder) override;
    std::uint64_t file_size_limit() override;
};

}  // namespace host
