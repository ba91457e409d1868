// A drive whose disk is a floppy image on the host (VPC_DRIVE_X=image:PATH):
// the image file opened for reading with a shared lock, so that no writer
// of these programs empties or rewrites it while the run reads it, and the
// FAT volume in it (in a zip holding one image, for names ending in .imz
// or .zip) as the drive's file system.
#pragma once

#include <memory>
#include <string>

#include "platform/host/files/file.h"
#include "platform/host/files/file_system.h"

namespace image_drive {

struct ImageDrive {
    std::unique_ptr<host::FileSystem> files;
    // The image file on the host, held open (and locked) for the run.
    std::unique_ptr<host::File> image_file;
    host::FileStatus image_status;
    // Why the image cannot be a drive: one line without a period, which
    // names the file; empty when it opened.
    std::string refusal;

    bool ok() const { return files != nullptr; }
};

// Opens the image at host_path on the host's file system.
ImageDrive open_image_drive(host::FileSystem& host_files, const std::string& host_path);

}  // namespace image_drive
