// The standard floppy formats of 512-byte sectors, by the media byte that
// starts their FAT. The oldest four (single- and double-sided 5.25" disks
// of 8 and 9 sectors a track) were written before boot sectors held a
// parameter block; for them the media byte and the image's size are all
// there is to go by.
#pragma once

#include <array>
#include <cstdint>

namespace disk_image {

struct FloppyFormat {
    const char* name;
    std::uint32_t total_sectors;
    std::uint8_t media;
    std::uint8_t sectors_per_cluster;
    std::uint8_t sectors_per_fat;
    std::uint16_t root_entries;

    std::uint64_t image_bytes() const { return std::uint64_t{total_sectors} * 512; }
};

// Every one has one reserved sector (the boot sector) and two FATs.
inline constexpr std::array<FloppyFormat, 8> kFloppyFormats{{
    {"160K", 320, 0xFE, 1, 1, 64},
    {"180K", 360, 0xFC, 1, 2, 64},
    {"320K", 640, 0xFF, 2, 1, 112},
    {"360K", 720, 0xFD, 2, 2, 112},
    {"720K", 1440, 0xF9, 2, 3, 112},
    {"1.2M", 2400, 0xF9, 1, 7, 224},
    {"1.44M", 2880, 0xF0, 1, 9, 224},
    {"2.88M", 5760, 0xF0, 2, 9, 240},
}};

}  // namespace disk_image
