// The file allocation table: for each cluster of the data area the next
// cluster of its chain, or a mark. Values of FAT12 entries (FAT16 in
// brackets):
//
//   000h (0000h)             free
//   002h .. last cluster     the next cluster of the chain
//   FF7h (FFF7h)             a bad cluster
//   FF8h .. FFFh (FFF8h ..)  the chain's last cluster
//
// Anything else points off the disk. FAT12 packs two entries into three
// bytes: an even cluster's entry is the low 12 bits of the 16-bit word at
// cluster * 3 / 2, an odd cluster's the high 12 bits.
//
// Chains are followed once, at open, each cluster claimed by the one file or
// folder whose chain holds it: a chain that comes back to a cluster of its
// own loops, and one that meets another's cluster is cross-linked. Both are
// refused, so that every chain ends within as many steps as it has clusters
// and the whole walk over a volume takes one step a cluster.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "disk_image/boot_sector.h"

namespace disk_image {

class FatTable {
public:
    // bytes: the first copy of the FAT, at least as long as its entries of
    // clusters 0 to the last need.
    FatTable(FatKind kind, std::span<const std::uint8_t> bytes, std::uint32_t cluster_count);

    std::uint32_t last_cluster() const { return static_cast<std::uint32_t>(m_entries.size() - 1); }
    std::uint32_t entry(std::uint32_t cluster) const { return m_entries[cluster]; }
    bool is_end(std::uint32_t value) const { return value >= m_end_mark; }
    bool is_bad(std::uint32_t value) const { return value == m_bad_mark; }
    std::uint32_t free_clusters() const;

private:
    std::vector<std::uint16_t> m_entries;
    std::uint32_t m_bad_mark;
    std::uint32_t m_end_mark;
};

// Clusters that follow one another on the disk.
struct ClusterRun {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

enum class ChainFault {
    none,
    start_outside,  // the first cluster lies outside the data area
    loops,          // the chain comes back to one of its own clusters
    leaves_disk,    // an entry points to no cluster of the data area
    ends_early,     // an entry marks its cluster free
    bad_cluster,    // an entry marks its cluster bad
    cross_linked,   // the chain meets a cluster that another chain holds
};

struct Chain {
    std::vector<ClusterRun> runs;
    std::uint32_t clusters = 0;
    ChainFault fault = ChainFault::none;
    std::uint32_t fault_cluster = 0;  // the cluster met, or whose entry is at fault
    std::uint32_t other_owner = 0;    // for cross_linked: who holds the cluster
};

class ChainClaims {
public:
    explicit ChainClaims(const FatTable& fat) : m_fat(fat), m_owner(fat.last_cluster() + 1, 0) {}

    // Follows the chain from start, claiming its clusters for owner (1 or
    // more), as far as the first fault.
    Chain follow(std::uint32_t start, std::uint32_t owner);

private:
    const FatTable& m_fat;
    std::vector<std::uint32_t> m_owner;  // 0: not claimed
};

}  // namespace disk_image
