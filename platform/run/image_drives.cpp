/*
 * Opens the configured floppy images into slots indexed by drive letter, 0 for A, then lends them
 * to the run's file list and to DOS. Check error before using the drives: opening stops at the
 * first image refused, and those opened earlier stay in their slots.
 */
#include "platform/run/image_drives.h"

#include "platform/dos/drives.h"
#include "platform/host/files/run_files.h"

namespace run {

ImageDrives::ImageDrives(const std::array<std::optional<std::string>, 26>& images, host::FileSystem& host_files)
{
    for (std::size_t drive = 0; drive < images.size() && m_error.empty(); ++drive) {
        if (!images[drive])
            continue;
        image_drive::ImageDrive opened = image_drive::open_image_drive(host_files, *images[drive]);
        if (!opened.ok()) {
            // Index 2, for example, gives VPC_DRIVE_C.
            m_error = std::string("VPC_DRIVE_") + static_cast<char>('A' + drive) + ": " + opened.refusal;
            return;
        }
        m_drives[drive] = std::move(opened);
    }
}

void ImageDrives::hold_in(host::RunFiles& run_files) const
{
    for (const auto& drive : m_drives) {
        if (drive)
            run_files.hold(drive->image_status, host::FileHolder::drive_image, {false, true});
    }
}

void ImageDrives::map_into(dos::Drives& drives)
{
    for (std::size_t drive = 0; drive < m_drives.size(); ++drive) {
        if (m_drives[drive])
            drives.map_read_only(static_cast<std::uint8_t>(drive), *m_drives[drive]->files);
    }
}

}  // namespace run
