// Every folder of a volume read at open, from the root down, with every
// file's place in the image. Floppies are small, so the whole tree is read
// and every chain checked before the first look-up: a damaged image is
// refused at open, naming the file or folder at fault, and a later read
// only follows what was checked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "disk_image/boot_sector.h"
#include "disk_image/byte_source.h"
#include "disk_image/directory.h"
#include "disk_image/fat_table.h"

namespace disk_image {

// A file or folder as a folder lists it: every entry but deleted ones,
// pieces of long names and the volume label, in the order on disk, "." and
// ".." among them in a subfolder.
struct Entry {
    std::string name;  // "PIANO.SND", as display_name gives it
    ShortName short_name{};
    std::uint8_t attributes = 0;
    std::uint16_t time = 0;
    std::uint16_t date = 0;
    std::uint32_t size = 0;  // as stored; a folder's is 0
    std::uint16_t first_cluster = 0;
    // The file's number within the image, the same at every open: the byte
    // offset of its folder entry from the start of the image (0 for the
    // root, which has none).
    std::uint64_t id = 0;

    // For a folder, "." and ".." among them: the folder it names, as an
    // index of FolderTree::folders.
    std::uint32_t folder = 0;
    // For a file: its pieces in the image, as a range of FolderTree::extents.
    std::uint32_t first_extent = 0;
    std::uint32_t extent_count = 0;

    bool is_folder() const { return (attributes & kFolder) != 0; }
};

struct Folder {
    std::uint32_t parent = 0;  // the root is its own parent
    std::uint32_t entry_index = 0;  // where the parent lists it; 0 for the root, which no folder lists
    std::vector<Entry> entries;
};

// Bytes of a file that lie one after another in the image.
struct Extent {
    std::uint64_t file_offset = 0;
    std::uint64_t image_offset = 0;
    std::uint64_t length = 0;
};

struct FolderTree {
    std::vector<Folder> folders;  // the root first
    std::vector<Extent> extents;
    std::optional<std::string> volume_label;
};

// The tree, or the one-line reason the image is refused.
struct TreeReading {
    FolderTree tree;
    std::string refusal;
};

// Folders hold up to 65536 entries, as on DOS; the whole tree at most
// kMaxEntries, which keeps what an image can make the reader hold in
// memory in proportion to what a real disk holds.
inline constexpr std::uint64_t kMaxFolderEntries = 65536;
inline constexpr std::uint64_t kMaxEntries = std::uint64_t{1} << 18;

TreeReading read_folder_tree(const ByteSource& source, const Layout& layout, const FatTable& fat);

}  // namespace disk_image
