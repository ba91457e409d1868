/*
 * Unpacks the FAT into one 16-bit value a cluster, so that both kinds read alike afterwards, and
 * follows chains through it. The claims are remembered from one call to the next, so a single
 * ChainClaims must serve the whole volume for shared clusters to be noticed.
 */
#include "disk_image/fat_table.h"

#include <algorithm>
#include <cassert>

#include "bytes/little_endian.h"

namespace disk_image {

FatTable::FatTable(FatKind kind, std::span<const std::uint8_t> bytes, std::uint32_t cluster_count)
    : m_entries(std::size_t{cluster_count} + 2),
      m_bad_mark(kind == FatKind::fat12 ? 0xFF7u : 0xFFF7u),
      m_end_mark(kind == FatKind::fat12 ? 0xFF8u : 0xFFF8u)
{
    for (std::size_t cluster = 0; cluster < m_entries.size(); ++cluster) {
        if (kind == FatKind::fat16) {
            assert(cluster * 2 + 1 < bytes.size());
            m_entries[cluster] = little_endian::get_u16(bytes.data() + cluster * 2);
            continue;
        }
        // The bytes 03h 40h 00h at offset 3 serve clusters 2 and 3: the word 4003h at 3 gives its
        // low 12 bits, 003h, and the word 0040h at 4 its high ones, 004h.
        const std::size_t at = cluster * 3 / 2;
        assert(at + 1 < bytes.size());
        const std::uint16_t word = little_endian::get_u16(bytes.data() + at);
        m_entries[cluster] = static_cast<std::uint16_t>(cluster % 2 == 0 ? word & 0x0FFF : word >> 4);
    }
}

std::uint32_t FatTable::free_clusters() const
{
    // Entries 0 and 1 belong to no cluster of the data area.
    return static_cast<std::uint32_t>(std::count(m_entries.begin() + 2, m_entries.end(), std::uint16_t{0}));
}

Chain ChainClaims::follow(std::uint32_t start, std::uint32_t owner)
{
    assert(owner != 0);
    Chain chain;
    const auto fail = [&chain](ChainFault fault, std::uint32_t cluster) {
        chain.fault = fault;
        chain.fault_cluster = cluster;
        return chain;
    };
    if (start < 2 || start > m_fat.last_cluster())
        return fail(ChainFault::start_outside, start);

    std::uint32_t cluster = start;
    while (true) {
        if (m_owner[cluster] == owner)
            return fail(ChainFault::loops, cluster);
        if (m_owner[cluster] != 0) {
            chain.other_owner = m_owner[cluster];
            return fail(ChainFault::cross_linked, cluster);
        }
        m_owner[cluster] = owner;
        ++chain.clusters;
        // Clusters 2, 3, 4 and 9 give the runs {2, 3} and {9, 1}, first cluster and count.
        if (!chain.runs.empty() && chain.runs.back().first + chain.runs.back().count == cluster)
            ++chain.runs.back().count;
        else
            chain.runs.push_back({cluster, 1});

        const std::uint32_t next = m_fat.entry(cluster);
        // End and bad marks lie above the last cluster, so the range test must come last or they
        // would read as leaving the disk.
        if (m_fat.is_end(next))
            return chain;
        if (next == 0)
            return fail(ChainFault::ends_early, cluster);
        if (m_fat.is_bad(next))
            return fail(ChainFault::bad_cluster, cluster);
        if (next < 2 || next > m_fat.last_cluster())
            return fail(ChainFault::leaves_disk, cluster);
        cluster = next;
    }
}

}  // namespace disk_image
