// The Windows host's own file system: paths with drive letters
// ("C:/Sounds/chimes.snd", a drive's root "C:") or of network shares
// ("//server/share/chimes.snd"), names in UTF-8 at the face and UTF-16
// below it; its drive letters are the DOS layer's.
#pragma once

#include "platform/host/files/file_system.h"

namespace host {

class WindowsFileSystem final : public FileSystem {
public:
    // From now on, a drive without its medium (a floppy, a CD) fails the
    // calls that reach it, as a missing device does on Linux, where Windows
    // would ask the user in a box.
    WindowsFileSystem();

    Result<FileStatus> status(const std::string& path) override;
    Result<FileStatus> link_status(const std::string& path) override;
    Result<std::unique_ptr<File>> open(const std::string& path, const OpenRequest& request) override;
    Status remove(const std::string& path) override;
    Result<std::vector<std::string>> list(const std::string& folder) override;
    Result<std::string> real_path(const std::string& path) override;
    Result<std::string> current_folder() override;
    std::vector<HostDrive> drive_letters() override;
    std::optional<char> current_drive_letter() override;
    bool same_path(const std::string& a, const std::string& b) override;
    Result<std::uint64_t> free_bytes(const std::string& folder) override;
    std::uint64_t file_size_limit() override;
};

}  // namespace host
