// The drives of a run whose disks are floppy images (VPC_DRIVE_X=image:PATH),
// opened before anything else of the run, so that an image that cannot be
// a drive refuses the run before any file is written.
//
// Each image is one of the run's inputs from then on: it is held as read
// with writing denied, so that no output of the run (the DAC's WAV output,
// the screen dump, a file the program creates) can be it.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/image_drive/image_drive.h"

namespace dos {
class Drives;
}

namespace host {
class FileSystem;
class RunFiles;
}  // namespace host

namespace run {

class ImageDrives {
public:
    ImageDrives() = default;
    // Opens the image of every drive that has one.
    ImageDrives(const std::array<std::optional<std::string>, 26>& images, host::FileSystem& host_files);

    // One line naming the setting and why its image cannot be a drive;
    // empty when every image opened.
    const std::string& error() const { return m_error; }

    // The images become files the run reads, and their drives the drive
    // letters of DOS.
    void hold_in(host::RunFiles& run_files) const;
    void map_into(dos::Drives& drives);

private:
    std::array<std::optional<image_drive::ImageDrive>, 26> m_drives;
    std::string m_error;
};

}  // namespace run
