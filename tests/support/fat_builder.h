// The tests' own builder of tiny FAT12 volumes, for where dosfstools and
// mtools cannot serve (the fuzz targets' seeds): 128 sectors of 128 bytes,
// one sector a cluster, two FATs of two sectors, a root of 16 entries, and
// files and folders laid out one after another from cluster 2.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fat_builder {

struct Node {
    std::string name;  // 11 bytes, blank-padded: "PIANO   SND"
    std::string bytes;
    std::vector<Node> children;
    bool folder = false;
};

inline Node file(const std::string& name, const std::string& bytes) { return {name, bytes, {}, false}; }
inline Node folder(const std::string& name, std::vector<Node> children) { return {name, {}, std::move(children), true}; }

class Volume {
public:
    static constexpr std::uint32_t kSector = 128;
    static constexpr std::uint32_t kSectors = 128;
    static constexpr std::uint32_t kFatSectors = 2;
    static constexpr std::uint32_t kRootEntries = 16;
    // One boot sector, four FAT sectors and 16 * 32 / 128 = 4 root sectors come first, so data
    // starts at sector 9.
    static constexpr std::uint32_t kDataStart = 1 + 2 * kFatSectors + kRootEntries * 32 / kSector;

    explicit Volume(const std::vector<Node>& root) : m_image(kSectors * kSector, '\0')
    {
        const std::string boot = "\xEB\x3C\x90MSWIN4.1";
        m_image.replace(0, boot.size(), boot);
        put16(0x0B, kSector);
        m_image[0x0D] = 1;
        put16(0x0E, 1);
        m_image[0x10] = 2;
        put16(0x11, kRootEntries);
        put16(0x13, kSectors);
        m_image[0x15] = static_cast<char>(0xF8);
        put16(0x16, kFatSectors);
        // Entries 0 and 1 belong to no cluster; the low byte of entry 0 repeats the media byte F8h
        // set above.
        set_fat(0, 0xFF8);
        set_fat(1, 0xFFF);
        write_entries(root, (1 + 2 * kFatSectors) * kSector, 0, 0);
        // Entries go into the first FAT only, so the second is copied from it last, once
        // write_entries has allocated every chain.
        m_image.replace((1 + kFatSectors) * kSector, kFatSectors * kSector, m_image.substr(kSector, kFatSectors * kSector));
    }

    const std::string& bytes() const { return m_image; }

private:
    void put16(std::size_t at, std::uint32_t v)
    {
        m_image[at] = static_cast<char>(v & 0xFF);
        m_image[at + 1] = static_cast<char>(v >> 8);
    }
    void put32(std::size_t at, std::uint32_t v)
    {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    }
    // Two 12-bit entries share three bytes, so the neighbour's four bits must be kept. Cluster 3
    // starts at 128 + 9 / 2 = 132 and takes the upper 12 bits of that word; cluster 2, at 131,
    // takes the lower 12.
    void set_fat(std::uint32_t cluster, std::uint32_t value)
    {
        const std::size_t at = kSector + cluster * 3 / 2;
        const auto low = static_cast<std::uint8_t>(m_image[at]);
        const auto high = static_cast<std::uint8_t>(m_image[at + 1]);
        std::uint32_t word = low | high << 8;
        word = cluster % 2 == 0 ? (word & 0xF000) | value : (word & 0x000F) | value << 4;
        put16(at, word);
    }
    // Cluster numbers start at 2, so cluster 2 lies at sector 9, byte 1152.
    std::size_t cluster_offset(std::uint32_t cluster) const { return (kDataStart + cluster - 2) * kSector; }
    // A chain of count clusters from the next free one; its first cluster.
    std::uint32_t allocate(std::size_t count)
    {
        // With m_next at 5, a count of 3 links 5 to 6 and 6 to 7, and ends 7 with FFFh. A count of
        // 0 would return a cluster that stays free, so empty files do not come here.
        const std::uint32_t first = m_next;
        for (std::size_t i = 0; i < count; ++i, ++m_next)
            set_fat(m_next, i + 1 == count ? 0xFFF : m_next + 1);
        return first;
    }
    void write_entry(std::size_t at, const std::string& name, std::uint8_t attributes, std::uint32_t cluster,
                     std::uint32_t size)
    {
        // The name must have exactly 11 characters: replace would otherwise change the image's
        // length and shift all that follows.
        m_image.replace(at, 11, name);
        m_image[at + 11] = static_cast<char>(attributes);
        put16(at + 26, cluster);
        put32(at + 28, size);
    }
    // Writes one folder's entries from byte at, and recurses into its subfolders. A self of 0
    // marks the root, which has no dot entries; a parent of 0 in ".." means the root. A subfolder
    // gets a single cluster, so its 128 bytes hold the two dot entries and two children.
    void write_entries(const std::vector<Node>& nodes, std::size_t at, std::uint32_t self, std::uint32_t parent)
    {
        if (self != 0) {
            write_entry(at, ".          ", 0x10, self, 0);
            write_entry(at + 32, "..         ", 0x10, parent, 0);
            at += 64;
        }
        for (const Node& node : nodes) {
            if (node.folder) {
                const std::uint32_t cluster = allocate(1);
                write_entry(at, node.name, 0x10, cluster, 0);
                write_entries(node.children, cluster_offset(cluster), cluster, self);
            } else {
                // Rounds up: 128 bytes take one cluster, 129 take two. An empty file takes none
                // and has 0 as its first cluster.
                const std::size_t clusters = (node.bytes.size() + kSector - 1) / kSector;
                const std::uint32_t cluster = clusters == 0 ? 0 : allocate(clusters);
                write_entry(at, node.name, 0x20, cluster, static_cast<std::uint32_t>(node.bytes.size()));
                if (clusters != 0)
                    m_image.replace(cluster_offset(cluster), node.bytes.size(), node.bytes);
            }
            at += 32;
        }
    }

    std::string m_image;
    std::uint32_t m_next = 2;
};

}  // namespace fat_builder
