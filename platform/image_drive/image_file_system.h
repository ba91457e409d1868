// A FAT floppy image as the file system behind a drive letter, read-only:
// the files and folders of the image under the paths "/SOUNDS/PIANO.SND",
// found whatever their case, as a folder drive finds them.
//
// Nothing on the drive is ever written. Opening a file for writing,
// creating, deleting or truncating one gives EROFS, which DOS reports as a
// write-protected disk; the drive has no free space. A file whose bytes
// cannot be read (a bad chain met by a read, the image's own file failing)
// gives EIO, DOS's general failure, as a bad sector would.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "disk_image/fat_image.h"
#include "platform/host/files/file_system.h"

namespace image_drive {

class ImageFileSystem final : public host::FileSystem {
public:
    // image_volume: a number for the image itself, so that files of two
    // images (or of an image and a folder) never count as one file.
    ImageFileSystem(std::unique_ptr<disk_image::FatImage> image, std::uint64_t image_volume);

    host::Result<host::FileStatus> status(const std::string& path) override;
    host::Result<host::FileStatus> link_status(const std::string& path) override;
    host::Result<std::unique_ptr<host::File>> open(const std::string& path, const host::OpenRequest& request) override;
    host::Status remove(const std::string& path) override;
    host::Result<std::vector<std::string>> list(const std::string& folder) override;
    host::Result<std::string> real_path(const std::string& path) override;
    host::Result<std::string> current_folder() override;
    host::Result<std::uint64_t> free_bytes(const std::string& folder) override;
    std::uint64_t file_size_limit() override;

private:
    host::Result<disk_image::Entry> find(const std::string& path) const;
    host::FileStatus status_of(const disk_image::Entry& entry) const;

    std::shared_ptr<const disk_image::FatImage> m_image;
    std::uint64_t m_volume;
};

// The parts of a path of the drive: "/SOUNDS/PIANO.SND" gives SOUNDS and
// PIANO.SND; empty parts (doubled or trailing slashes) are passed over.
std::vector<std::string> path_parts(const std::string& path);

}  // namespace image_drive
