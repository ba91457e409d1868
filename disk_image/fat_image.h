// A FAT12 or FAT16 volume in a raw image, read-only: a floppy of any
// standard format from 160K to 2.88M, or a larger volume without a
// partition table. Everything but the files' own bytes is read and checked
// at open (the layout, the first FAT, every folder and every chain); the
// files' bytes are read from the source when asked for, so a large image
// is not held in memory.
//
// Paths are given as parts from the root ({"SOUNDS", "PIANO.SND"}) and
// found whatever the case of their letters, by their 8.3 names. "." stays
// in a folder and ".." goes up to its parent, as on DOS; ".." at the root
// names no folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "disk_image/boot_sector.h"
#include "disk_image/byte_source.h"
#include "disk_image/folder_tree.h"
#include "disk_image/result.h"

namespace disk_image {

class FatImage;

// An opened image, or the one-line reason it was refused (no period at its
// end: the caller puts it behind the name of whatever gave the image).
struct ImageOpening {
    std::unique_ptr<FatImage> image;
    std::string refusal;

    bool ok() const { return image != nullptr; }
};

class FatImage {
public:
    static ImageOpening open(std::unique_ptr<ByteSource> source);

    const Layout& layout() const { return m_layout; }
    std::uint32_t free_clusters() const { return m_free_clusters; }
    const std::optional<std::string>& volume_label() const { return m_tree.volume_label; }

    // The file or folder at the path; the root itself for no parts, as a
    // folder entry of no name and id 0.
    Result<Entry> find(std::span<const std::string> parts) const;
    // The same path as the image spells it, "." and ".." gone and each name
    // as stored: {"SOUNDS", "PIANO.SND"} for {"sounds", ".", "piano.snd"}.
    Result<std::vector<std::string>> spelled_path(std::span<const std::string> parts) const;
    // The entries of the folder at the path, valid as long as the image.
    // The span lives in the result: keep the result in a variable before a
    // range-for over its value.
    Result<std::span<const Entry>> list(std::span<const std::string> parts) const;
    // Up to count bytes of a file found in this image, from offset: fewer
    // only at its end, none from there on. A read fault where the source
    // fails or ends before the file does.
    Result<std::size_t> read(const Entry& file, std::uint64_t offset, std::uint8_t* out, std::size_t count) const;

private:
    FatImage(std::unique_ptr<ByteSource> source, const Layout& layout, std::uint32_t free_clusters, FolderTree tree)
        : m_source(std::move(source)), m_layout(layout), m_free_clusters(free_clusters), m_tree(std::move(tree))
    {
    }

    // Where a path leads: the folder it ends in or that holds the file it
    // ends in, the entry (none for the root) and the names as stored.
    struct Walk {
        std::uint32_t folder = 0;
        const Entry* entry = nullptr;
        std::vector<std::string> spelled;
    };
    Result<Walk> walk(std::span<const std::string> parts) const;
    const Entry* entry_in(std::uint32_t folder, const std::string& part) const;
    const Entry* own_entry(std::uint32_t folder) const;
    Entry root_entry() const;

    std::unique_ptr<ByteSource> m_source;
    Layout m_layout;
    std::uint32_t m_free_clusters;
    FolderTree m_tree;
};

}  // namespace disk_image
