/*
 * Opens a volume by reading its layout, its FAT and then its folders, each step resting on the one
 * before, and answers lookups from the resulting tree in memory. The FAT is dropped once the
 * volume is open, since the tree already holds each file's place as extents. Path lookups share
 * one walk over the parts, while file reads go from an entry's extents to the source.
 */
#include "disk_image/fat_image.h"

#include <algorithm>
#include <vector>

namespace disk_image {
namespace {

std::optional<std::vector<std::uint8_t>> read_bytes(const ByteSource& source, std::uint64_t offset, std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    if (!read_exactly(source, offset, bytes.data(), count))
        return std::nullopt;
    return bytes;
}

std::size_t fat_bytes(const Layout& layout)
{
    // The table also has entries for clusters 0 and 1. FAT12 rounds up to a whole byte: 313
    // clusters give 315 entries in 473 bytes, where 472 would cut the last entry short.
    const std::size_t entries = std::size_t{layout.cluster_count} + 2;
    return layout.kind == FatKind::fat12 ? (entries * 3 + 1) / 2 : entries * 2;
}

}  // namespace

ImageOpening FatImage::open(std::unique_ptr<ByteSource> source)
{
    const std::uint64_t size = source->size();
    const std::optional<std::vector<std::uint8_t>> head =
        read_bytes(*source, 0, static_cast<std::size_t>(std::min<std::uint64_t>(size, kLayoutBytes)));
    if (!head)
        return {nullptr, "its boot sector cannot be read"};
    const LayoutReading reading = read_layout(*head, size);
    if (!reading.layout)
        return {nullptr, reading.refusal};
    const Layout& layout = *reading.layout;

    const std::optional<std::vector<std::uint8_t>> fat_bytes_read =
        read_bytes(*source, layout.fat_offset(), fat_bytes(layout));
    if (!fat_bytes_read)
        return {nullptr, "its FAT cannot be read"};
    const FatTable fat(layout.kind, *fat_bytes_read, layout.cluster_count);

    TreeReading tree = read_folder_tree(*source, layout, fat);
    if (!tree.refusal.empty())
        return {nullptr, tree.refusal};
    return {std::unique_ptr<FatImage>(new FatImage(std::move(source), layout, fat.free_clusters(), std::move(tree.tree))),
            {}};
}

Entry FatImage::root_entry() const
{
    // The root has no entry of its own on the disk, so find gets a made-up one.
    Entry root;
    root.attributes = kFolder;
    root.short_name.fill(' ');
    return root;
}

const Entry* FatImage::entry_in(std::uint32_t folder, const std::string& part) const
{
    const std::optional<ShortName> wanted = short_name_of(part);
    if (!wanted)
        return nullptr;
    const std::vector<Entry>& entries = m_tree.folders[folder].entries;
    // The list also holds the "." and ".." entries, but short_name_of refuses those names, so walk
    // has to handle them itself. Among equal names the first wins.
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const Entry& entry) {
        return names_match(entry.short_name, *wanted);
    });
    return found == entries.end() ? nullptr : &*found;
}

const Entry* FatImage::own_entry(std::uint32_t folder) const
{
    if (folder == 0)
        return nullptr;
    const Folder& own = m_tree.folders[folder];
    return &m_tree.folders[own.parent].entries[own.entry_index];
}

Result<FatImage::Walk> FatImage::walk(std::span<const std::string> parts) const
{
    Walk walk;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // A part missing at the end of the path is a missing file, one before it a missing path. A
        // part behind a file, as in {"A.TXT", "B"}, is a missing path even at the end.
        const Failure missing = i + 1 == parts.size() ? Failure::file_not_found : Failure::path_not_found;
        if (walk.entry != nullptr && !walk.entry->is_folder())
            return Result<Walk>::failure(Failure::path_not_found);
        if (parts[i] == ".")
            continue;
        if (parts[i] == "..") {
            if (walk.folder == 0)
                return Result<Walk>::failure(missing);
            walk.folder = m_tree.folders[walk.folder].parent;
            walk.entry = own_entry(walk.folder);
            // A file has been turned away above, so spelled holds one name for each folder below
            // the root, and outside the root there is one to take off.
            walk.spelled.pop_back();
            continue;
        }
        walk.entry = entry_in(walk.folder, parts[i]);
        if (walk.entry == nullptr)
            return Result<Walk>::failure(missing);
        walk.spelled.push_back(walk.entry->name);
        if (walk.entry->is_folder())
            walk.folder = walk.entry->folder;
    }
    return walk;
}

Result<Entry> FatImage::find(std::span<const std::string> parts) const
{
    const Result<Walk> found = walk(parts);
    if (!found.ok())
        return Result<Entry>::failure(found.failure());
    return found.value().entry != nullptr ? *found.value().entry : root_entry();
}

Result<std::vector<std::string>> FatImage::spelled_path(std::span<const std::string> parts) const
{
    const Result<Walk> found = walk(parts);
    if (!found.ok())
        return Result<std::vector<std::string>>::failure(found.failure());
    return found.value().spelled;
}

Result<std::span<const Entry>> FatImage::list(std::span<const std::string> parts) const
{
    const Result<Walk> found = walk(parts);
    // Every failure becomes path_not_found, even a last part that walk calls file_not_found.
    if (!found.ok() || (found.value().entry != nullptr && !found.value().entry->is_folder()))
        return Result<std::span<const Entry>>::failure(Failure::path_not_found);
    return std::span<const Entry>(m_tree.folders[found.value().folder].entries);
}

Result<std::size_t> FatImage::read(const Entry& file, std::uint64_t offset, std::uint8_t* out, std::size_t count) const
{
    // A folder, and "." or ".." whatever their attributes say, have no bytes
    // to read.
    if (offset >= file.size || file.is_folder() || file.extent_count == 0)
        return std::size_t{0};
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(count, file.size - offset));
    const auto first = m_tree.extents.begin() + file.first_extent;
    const auto last = first + file.extent_count;
    // Extents lie in file order with the first at 0, so the one before the first that starts past
    // the offset holds it. With extents at 0 and 1024, offset 1000 finds the first and 1024 the
    // second.
    auto extent = std::upper_bound(first, last, offset,
                                   [](std::uint64_t at, const Extent& e) { return at < e.file_offset; }) - 1;
    std::size_t done = 0;
    while (done < wanted) {
        const std::uint64_t position = offset + done;
        // For 100 bytes from offset 1000 there, the first round copies 24 and the second steps on
        // for 76. The step cannot pass the last extent, as the extents add up to the file's size
        // and wanted stops there.
        while (position >= extent->file_offset + extent->length)
            ++extent;
        const std::uint64_t within = position - extent->file_offset;
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(wanted - done, extent->length - within));
        if (!read_exactly(*m_source, extent->image_offset + within, out + done, piece))
            return Result<std::size_t>::failure(Failure::read_fault);
        done += piece;
    }
    return done;
}

}  // namespace disk_image
