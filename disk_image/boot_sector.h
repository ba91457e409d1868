// Where a FAT volume keeps its parts, from the BIOS parameter block of its
// boot sector or, on the oldest floppies that have none, from the media
// byte that starts the FAT and the image's size.
//
// The parameter block's fields, little-endian:
//
//   offset  width  field
//      0Bh      2  bytes a sector: a power of two, 128 to 4096
//      0Dh      1  sectors a cluster: a power of two, 1 to 128
//      0Eh      2  reserved sectors in front of the first FAT, at least 1
//      10h      1  copies of the FAT, at least 1
//      11h      2  entries of the root folder (0 on FAT32)
//      13h      2  sectors of the volume; 0 where the count is at 20h
//      15h      1  media byte: F0h or F8h to FFh
//      16h      2  sectors of one FAT (0 on FAT32)
//      20h      4  sectors of the volume where the field at 13h is 0
//
// The volume is laid out as the reserved sectors, the FATs, the root folder
// and then the data area in clusters numbered from 2. Fewer than 4085
// clusters make a FAT12 volume, fewer than 65525 a FAT16 one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace disk_image {

enum class FatKind { fat12, fat16 };

struct Layout {
    std::uint32_t bytes_per_sector = 0;
    std::uint32_t sectors_per_cluster = 0;
    std::uint32_t reserved_sectors = 0;
    std::uint32_t fat_count = 0;
    std::uint32_t root_entries = 0;
    std::uint32_t total_sectors = 0;
    std::uint32_t sectors_per_fat = 0;
    std::uint8_t media = 0;
    // False where the layout is that of a standard disk named by its media
    // byte, the boot sector holding no parameter block.
    bool from_parameter_block = true;

    FatKind kind = FatKind::fat12;
    std::uint32_t cluster_count = 0;  // clusters 2 to cluster_count + 1

    std::uint64_t fat_offset() const { return std::uint64_t{reserved_sectors} * bytes_per_sector; }
    std::uint64_t root_offset() const
    {
        return fat_offset() + std::uint64_t{fat_count} * sectors_per_fat * bytes_per_sector;
    }
    std::uint64_t root_bytes() const { return std::uint64_t{root_entries} * 32; }
    std::uint64_t data_offset() const { return root_offset() + root_sector_count() * bytes_per_sector; }
    std::uint64_t root_sector_count() const { return (root_bytes() + bytes_per_sector - 1) / bytes_per_sector; }
    std::uint32_t cluster_bytes() const { return bytes_per_sector * sectors_per_cluster; }
    std::uint64_t volume_bytes() const { return std::uint64_t{total_sectors} * bytes_per_sector; }
    std::uint32_t last_cluster() const { return cluster_count + 1; }
    std::uint64_t cluster_offset(std::uint32_t cluster) const
    {
        return data_offset() + std::uint64_t{cluster - 2} * cluster_bytes();
    }
};

// The layout, or the one-line reason the image has none.
struct LayoutReading {
    std::optional<Layout> layout;
    std::string refusal;
};

// The bytes an image needs for its layout to be read: the boot sector and
// the first byte after it, where the oldest disks keep the media byte.
inline constexpr std::size_t kLayoutBytes = 513;

// head: the image's first bytes, kLayoutBytes of them or the whole image
// where it is shorter; image_size: the whole image's size.
LayoutReading read_layout(std::span<const std::uint8_t> head, std::uint64_t image_size);

}  // namespace disk_image
