/*
 * Reads every folder of a volume into one flat tree in which a folder is known by its index, the
 * root being 0. Entries are decoded in turn: a file's chain becomes extents, while a subfolder
 * goes on a stack to be read later, so deep nesting costs no recursion. Claiming each chain's
 * clusters for one holder also makes the work end, since no folder can be reached twice. The first
 * fault stores its message and false travels up to read, which gives back an empty tree with the
 * refusal.
 */
#include "disk_image/folder_tree.h"

#include <cassert>

namespace disk_image {
namespace {

class TreeReader {
public:
    TreeReader(const ByteSource& source, const Layout& layout, const FatTable& fat)
        : m_source(source), m_layout(layout), m_fat(fat), m_claims(fat)
    {
    }

    TreeReading read();

private:
    struct PendingFolder {
        std::uint32_t index;
        std::vector<std::uint64_t> cluster_offsets;  // where each of its clusters lies in the image
    };

    bool read_root();
    bool read_subfolder(const PendingFolder& pending);
    bool add_entries(std::uint32_t folder, const std::vector<std::uint8_t>& bytes,
                     const std::vector<std::uint64_t>& cluster_offsets, std::uint64_t fixed_offset);
    bool add_file(Entry& entry, const std::string& path);
    bool add_subfolder(Entry& entry, std::uint32_t parent, const std::string& path);
    std::optional<Chain> claim(std::uint32_t start, const std::string& path);
    bool refuse(std::string reason)
    {
        m_refusal = std::move(reason);
        return false;
    }

    // Held by reference: the three must outlive the reader, which lives for one call of
    // read_folder_tree.
    const ByteSource& m_source;
    const Layout& m_layout;
    const FatTable& m_fat;
    ChainClaims m_claims;
    FolderTree m_tree;
    // Indexed like m_tree.folders, so both must grow together.
    std::vector<std::string> m_folder_paths;  // "SOUNDS\PIANO\" for messages; the root's is empty
    std::vector<std::string> m_owners;        // the path of each chain's holder, by owner number - 1
    std::vector<PendingFolder> m_pending;
    // Counted over all folders together, with the dot entries of subfolders but without deleted
    // entries, labels and pieces of long names.
    std::uint64_t m_entry_count = 0;
    std::string m_refusal;
};

std::string data_area(const Layout& layout)
{
    return "the data area holds clusters 2 to " + std::to_string(layout.last_cluster());
}

TreeReading TreeReader::read()
{
    // The root must come first to get index 0, which add_entries takes to mean the root.
    m_tree.folders.push_back({});
    m_folder_paths.emplace_back();
    if (!read_root())
        return {{}, m_refusal};
    while (!m_pending.empty()) {
        // Moved out before the call because add_subfolder pushes onto m_pending, which could leave
        // a reference to its last element dangling.
        const PendingFolder pending = std::move(m_pending.back());
        m_pending.pop_back();
        if (!read_subfolder(pending))
            return {{}, m_refusal};
    }
    return {std::move(m_tree), {}};
}

bool TreeReader::read_root()
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(m_layout.root_bytes()));
    if (!read_exactly(m_source, m_layout.root_offset(), bytes.data(), bytes.size()))
        return refuse("its root folder cannot be read");
    return add_entries(0, bytes, {}, m_layout.root_offset());
}

bool TreeReader::read_subfolder(const PendingFolder& pending)
{
    const std::uint32_t cluster_bytes = m_layout.cluster_bytes();
    std::vector<std::uint8_t> bytes(pending.cluster_offsets.size() * cluster_bytes);
    for (std::size_t i = 0; i < pending.cluster_offsets.size(); ++i)
        if (!read_exactly(m_source, pending.cluster_offsets[i], bytes.data() + i * cluster_bytes, cluster_bytes))
            return refuse("its folder " + m_folder_paths[pending.index] + " cannot be read");
    return add_entries(pending.index, bytes, pending.cluster_offsets, 0);
}

// The entries of one folder, from its bytes: cluster_offsets says where
// each cluster of a subfolder lies, fixed_offset where the root lies.
bool TreeReader::add_entries(std::uint32_t folder, const std::vector<std::uint8_t>& bytes,
                             const std::vector<std::uint64_t>& cluster_offsets, std::uint64_t fixed_offset)
{
    const bool is_root = folder == 0;
    for (std::size_t at = 0; at + kEntryBytes <= bytes.size(); at += kEntryBytes) {
        const StoredEntry stored = decode_entry(bytes.data() + at);
        if (stored.kind == EntryKind::end)
            break;
        if (stored.kind == EntryKind::deleted || stored.kind == EntryKind::long_name_piece)
            continue;
        if (stored.kind == EntryKind::volume_label) {
            if (is_root && !m_tree.volume_label)
                m_tree.volume_label = label_text(stored.name);
            continue;
        }
        const bool dots = stored.kind == EntryKind::dot || stored.kind == EntryKind::dot_dot;
        if (dots && is_root)
            continue;
        if (++m_entry_count > kMaxEntries)
            return refuse("its folders hold more than " + std::to_string(kMaxEntries) + " entries");

        Entry entry;
        entry.name = display_name(stored.name);
        entry.short_name = stored.name;
        entry.attributes = stored.attributes;
        entry.time = stored.time;
        entry.date = stored.date;
        entry.size = stored.size;
        entry.first_cluster = stored.first_cluster;
        // The id is the entry's own offset in the image, so no two are alike, and none is the
        // root's 0, as the reserved sectors lie in front. With clusters of 1024 bytes, at = 1056
        // is 32 bytes into the folder's second cluster.
        entry.id = is_root ? fixed_offset + at
                           : cluster_offsets[at / m_layout.cluster_bytes()] + at % m_layout.cluster_bytes();
        const std::string path = m_folder_paths[folder] + shown_name(entry.name);
        // The clusters stored in "." and ".." are not followed: claiming the folder's own chain a
        // second time would report it as cross-linked. Both lead to folders already in the tree
        // instead.
        if (stored.kind == EntryKind::dot)
            entry.folder = folder;
        else if (stored.kind == EntryKind::dot_dot)
            entry.folder = m_tree.folders[folder].parent;
        else if (stored.kind == EntryKind::folder ? !add_subfolder(entry, folder, path) : !add_file(entry, path))
            return false;
        // The list is looked up afresh, as add_subfolder may have moved m_tree.folders. No other
        // push may come between: add_subfolder noted the list's size as the index this entry is
        // about to get.
        m_tree.folders[folder].entries.push_back(std::move(entry));
    }
    return true;
}

bool TreeReader::add_file(Entry& entry, const std::string& path)
{
    // Cluster 0 means no chain, which only an empty file may have.
    if (entry.first_cluster == 0) {
        if (entry.size != 0)
            return refuse(path + " is " + std::to_string(entry.size) + " bytes long but has no cluster");
        return true;
    }
    const std::optional<Chain> chain = claim(entry.first_cluster, path);
    if (!chain)
        return false;
    const std::uint64_t cluster_bytes = m_layout.cluster_bytes();
    const std::uint64_t chain_bytes = chain->clusters * cluster_bytes;
    if (entry.size > chain_bytes)
        return refuse(path + " is " + std::to_string(entry.size) + " bytes long, longer than its chain of " +
                      std::to_string(chain->clusters) + (chain->clusters == 1 ? " cluster (" : " clusters (") +
                      std::to_string(chain_bytes) + " bytes)");

    entry.first_extent = static_cast<std::uint32_t>(m_tree.extents.size());
    std::uint64_t placed = 0;
    // Clusters past the file's size stay claimed but get no extent, so an empty file with a chain
    // has none. With clusters of 1024 bytes, 2500 bytes in the runs {5, 2} and {9, 3} make extents
    // of 2048 and 452.
    for (const ClusterRun& run : chain->runs) {
        if (placed >= entry.size)
            break;
        const std::uint64_t length = std::min<std::uint64_t>(run.count * cluster_bytes, entry.size - placed);
        m_tree.extents.push_back({placed, m_layout.cluster_offset(run.first), length});
        placed += length;
    }
    entry.extent_count = static_cast<std::uint32_t>(m_tree.extents.size() - entry.first_extent);
    return true;
}

bool TreeReader::add_subfolder(Entry& entry, std::uint32_t parent, const std::string& path)
{
    // Unlike an empty file, a folder starting at cluster 0 is refused here as lying outside the
    // data area.
    const std::optional<Chain> chain = claim(entry.first_cluster, path);
    if (!chain)
        return false;
    // The folder's length comes from its chain, not from the size in its entry: 2 clusters of 1024
    // bytes make 64 entries. Testing it here bounds the buffer that read_subfolder allocates
    // later.
    const std::uint64_t entries = std::uint64_t{chain->clusters} * m_layout.cluster_bytes() / kEntryBytes;
    if (entries > kMaxFolderEntries)
        return refuse("its folder " + path + " holds " + std::to_string(entries) + " entries, more than " +
                      std::to_string(kMaxFolderEntries));

    PendingFolder pending;
    pending.index = static_cast<std::uint32_t>(m_tree.folders.size());
    for (const ClusterRun& run : chain->runs)
        for (std::uint32_t i = 0; i < run.count; ++i)
            pending.cluster_offsets.push_back(m_layout.cluster_offset(run.first + i));
    entry.folder = pending.index;
    m_tree.folders.push_back({parent, static_cast<std::uint32_t>(m_tree.folders[parent].entries.size()), {}});
    m_folder_paths.push_back(path + "\\");
    m_pending.push_back(std::move(pending));
    return true;
}

// The chain from start, claimed for the file or folder at path; none, with
// the reason given, where it is damaged.
std::optional<Chain> TreeReader::claim(std::uint32_t start, const std::string& path)
{
    // The path goes in first so that owner numbers start at 1, as 0 means not claimed. Owner 1 is
    // then m_owners[0], which is how the cross-linked message finds the other path.
    m_owners.push_back(path);
    Chain chain = m_claims.follow(start, static_cast<std::uint32_t>(m_owners.size()));
    const std::string at = std::to_string(chain.fault_cluster);
    const std::string of_chain = "the FAT chain of " + path;
    switch (chain.fault) {
    case ChainFault::none:
        return chain;
    case ChainFault::start_outside:
        refuse(path + " starts at cluster " + at + ", outside the data area (" + data_area(m_layout) + ")");
        break;
    case ChainFault::loops:
        refuse(of_chain + " loops back to cluster " + at);
        break;
    case ChainFault::leaves_disk:
        refuse(of_chain + " leaves the disk: cluster " + at + " points to cluster " +
               std::to_string(m_fat.entry(chain.fault_cluster)) + " (" + data_area(m_layout) + ")");
        break;
    case ChainFault::ends_early:
        refuse(of_chain + " ends early: its cluster " + at + " is marked free");
        break;
    case ChainFault::bad_cluster:
        refuse(of_chain + " holds cluster " + at + ", which is marked bad");
        break;
    case ChainFault::cross_linked:
        refuse(path + " and " + m_owners[chain.other_owner - 1] + " share cluster " + at);
        break;
    }
    // The reason has been recorded by now, so callers only pass the failure on.
    return std::nullopt;
}

}  // namespace

TreeReading read_folder_tree(const ByteSource& source, const Layout& layout, const FatTable& fat)
{
    // FatImage::open takes an empty refusal for success, so each refusal needs a text.
    return TreeReader(source, layout, fat).read();
}

}  // namespace disk_image
