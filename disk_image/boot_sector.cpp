/*
 * Works out where a FAT12 or FAT16 volume's parts lie from the first bytes of its image and the
 * image's size. The boot sector's parameter block is tried first; if it is invalid or describes
 * more bytes than the image has, the image's size and the first FAT byte may pick a floppy format
 * instead. Both routes pass through complete(), which derives the cluster count and the FAT kind.
 * A fault travels as a piece of a sentence, empty for success, which read_layout() returns alone
 * or builds into its message.
 */
#include "disk_image/boot_sector.h"

#include <bit>
#include <cassert>
#include <cstdio>

#include "bytes/little_endian.h"
#include "disk_image/floppy_formats.h"

namespace disk_image {
namespace {

// Also where the first FAT starts on the disks of layout_of(), which have one reserved sector of
// 512 bytes.
constexpr std::size_t kBootSectorBytes = 512;
constexpr std::uint32_t kFat12Limit = 4085;  // fewer clusters than this: FAT12
constexpr std::uint32_t kFat16Limit = 65525;

std::string hex_byte(std::uint8_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02Xh", value);
    return text;
}

// The layout that the counts give, or why they describe no FAT12 or FAT16
// volume. Fills the derived fields.
std::string complete(Layout& layout)
{
    // With 1 reserved sector, two FATs of 9 sectors and 14 root directory sectors, data starts at
    // sector 33. The check below must come before the subtraction, which would wrap round for a
    // smaller total.
    const std::uint64_t data_sector =
        layout.reserved_sectors + std::uint64_t{layout.fat_count} * layout.sectors_per_fat + layout.root_sector_count();
    if (data_sector >= layout.total_sectors)
        return "it leaves no room for data";
    // Rounds down, so sectors at the end that don't fill a cluster are not counted.
    const std::uint64_t clusters = (layout.total_sectors - data_sector) / layout.sectors_per_cluster;
    if (clusters == 0)
        return "it leaves no room for a cluster";
    if (clusters >= kFat16Limit)
        return "it gives " + std::to_string(clusters) + " clusters, a FAT32 volume, which an image drive does not read";
    layout.cluster_count = static_cast<std::uint32_t>(clusters);
    layout.kind = clusters < kFat12Limit ? FatKind::fat12 : FatKind::fat16;
    // Cluster numbers start at 2, so the FAT has two entries more than there are clusters. A FAT12
    // entry takes a byte and a half, rounded up: 2847 clusters need 2849 entries, or 4274 bytes,
    // which fit in 9 sectors of 512.
    const std::uint64_t entries = clusters + 2;
    const std::uint64_t fat_bytes = layout.kind == FatKind::fat12 ? (entries * 3 + 1) / 2 : entries * 2;
    if (fat_bytes > std::uint64_t{layout.sectors_per_fat} * layout.bytes_per_sector)
        return "its FAT of " + std::to_string(layout.sectors_per_fat) +
               (layout.sectors_per_fat == 1 ? " sector" : " sectors") + " is too small for " +
               std::to_string(clusters) + " clusters";
    return {};
}

bool is_power_of_two_between(std::uint32_t value, std::uint32_t low, std::uint32_t high)
{
    return value >= low && value <= high && std::has_single_bit(value);
}

// The parameter block's layout, or what in it is not valid.
std::string read_parameter_block(const std::uint8_t* boot, Layout& layout)
{
    layout.bytes_per_sector = little_endian::get_u16(boot + 0x0B);
    layout.sectors_per_cluster = boot[0x0D];
    layout.reserved_sectors = little_endian::get_u16(boot + 0x0E);
    layout.fat_count = boot[0x10];
    layout.root_entries = little_endian::get_u16(boot + 0x11);
    layout.total_sectors = little_endian::get_u16(boot + 0x13);
    // A zero 16-bit count means that the total is in the 32-bit field.
    if (layout.total_sectors == 0)
        layout.total_sectors = little_endian::get_u32(boot + 0x20);
    layout.media = boot[0x15];
    layout.sectors_per_fat = little_endian::get_u16(boot + 0x16);

    if (!is_power_of_two_between(layout.bytes_per_sector, 128, 4096))
        return "it gives " + std::to_string(layout.bytes_per_sector) + " bytes a sector";
    // Also keeps zero out of the division in complete().
    if (!is_power_of_two_between(layout.sectors_per_cluster, 1, 128))
        return "it gives " + std::to_string(layout.sectors_per_cluster) + " sectors a cluster";
    if (layout.reserved_sectors == 0)
        return "it gives no reserved sector for the boot sector";
    if (layout.fat_count == 0)
        return "it gives no FAT";
    // Accepts F0h and F8h to FFh.
    if (layout.media != 0xF0 && layout.media < 0xF8)
        return "it gives the media byte " + hex_byte(layout.media);
    if (layout.sectors_per_fat == 0 || layout.root_entries == 0)
        return "it describes a FAT32 volume, which an image drive does not read";
    if (layout.total_sectors == 0)
        return "it gives no sectors";
    return complete(layout);
}

// A hard disk's master boot record in place of a boot sector: the 55h AAh
// signature at its end and a first partition entry with a boot flag of 00h
// or 80h and a partition type.
bool holds_partition_table(const std::uint8_t* boot)
{
    constexpr std::size_t kFirstPartition = 0x1BE;
    const std::uint8_t boot_flag = boot[kFirstPartition];
    const std::uint8_t type = boot[kFirstPartition + 4];
    // A plain boot sector can carry the same signature, so the entry is tested too; type 0 marks
    // an unused one.
    return boot[510] == 0x55 && boot[511] == 0xAA && (boot_flag == 0x00 || boot_flag == 0x80) && type != 0;
}

const FloppyFormat* format_of_size(std::uint64_t image_size)
{
    for (const FloppyFormat& format : kFloppyFormats)
        if (format.image_bytes() == image_size)
            return &format;
    return nullptr;
}

Layout layout_of(const FloppyFormat& format)
{
    Layout layout;
    layout.bytes_per_sector = 512;
    layout.sectors_per_cluster = format.sectors_per_cluster;
    layout.reserved_sectors = 1;
    layout.fat_count = 2;
    layout.root_entries = format.root_entries;
    layout.total_sectors = format.total_sectors;
    layout.sectors_per_fat = format.sectors_per_fat;
    layout.media = format.media;
    layout.from_parameter_block = false;
    // Called outside the assert because it fills the derived fields, which a build with NDEBUG
    // needs as well.
    [[maybe_unused]] const bool consistent = complete(layout).empty();
    assert(consistent);
    return layout;
}

}  // namespace

LayoutReading read_layout(std::span<const std::uint8_t> head, std::uint64_t image_size)
{
    if (head.size() < kBootSectorBytes || image_size < kBootSectorBytes)
        return {std::nullopt, "it is " + std::to_string(image_size) + " bytes long, too short to hold a boot sector"};

    Layout layout;
    const std::string block_fault = read_parameter_block(head.data(), layout);
    // An image longer than its volume is accepted.
    if (block_fault.empty() && layout.volume_bytes() <= image_size)
        return {layout, {}};

    // The oldest disks: a standard size and its media byte at the FAT's start.
    const FloppyFormat* format = format_of_size(image_size);
    // The head's length is tested first, as it may end with the boot sector.
    if (format != nullptr && head.size() > kBootSectorBytes && head[kBootSectorBytes] == format->media)
        return {layout_of(*format), {}};

    // The block itself was valid here, so only its size can have ruled it out.
    if (block_fault.empty())
        return {std::nullopt, "it is " + std::to_string(image_size) + " bytes long, shorter than the " +
                                  std::to_string(layout.volume_bytes()) + " bytes its parameter block gives"};
    if (holds_partition_table(head.data()))
        return {std::nullopt, "it starts with a partition table, and an image drive reads a volume without one"};
    const std::string no_block = "its boot sector holds no valid parameter block (" + block_fault + ")";
    if (format == nullptr || head.size() <= kBootSectorBytes)
        return {std::nullopt, "its size, " + std::to_string(image_size) + " bytes, matches no floppy geometry and " +
                                  no_block};
    // Here the format is known and the head reaches the FAT, so only the media byte disagreed.
    return {std::nullopt, no_block + " and its first FAT byte, " + hex_byte(head[kBootSectorBytes]) +
                              ", is not the media byte of a " + format->name + " disk, " + hex_byte(format->media)};
}

}  // namespace disk_image
