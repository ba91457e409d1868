// Every standard floppy format and a FAT16 volume without a partition
// table, formatted by mkfs.fat and filled by mtools: the reader finds the
// layout fsck.fat finds and reads every file as mcopy takes it out, also
// on the oldest disks once their parameter block is blanked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>

#include "tests/disk_image/fat_tools.h"

namespace {

using disk_image::FatKind;
using fat_tools::ToolImage;

struct Format {
    const char* name;
    std::uint32_t size_kib;
    std::vector<std::string> mkfs_options;
    FatKind kind;
    std::uint32_t cluster_bytes;
    // The format of a disk written before boot sectors held a parameter
    // block: the reader must also take it with the block blanked.
    bool oldest;
};

const std::vector<std::string> kOldest{"-a", "-f", "2", "-R", "1", "-F", "12"};

std::vector<std::string> with(std::vector<std::string> base, const std::vector<std::string>& more)
{
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

const Format kFormats[] = {
    {"160K", 160, with(kOldest, {"-s", "1", "-r", "64", "-M", "0xFE", "-g", "1/8"}), FatKind::fat12, 512, true},
    {"180K", 180, with(kOldest, {"-s", "1", "-r", "64", "-M", "0xFC", "-g", "1/9"}), FatKind::fat12, 512, true},
    {"320K", 320, with(kOldest, {"-s", "2", "-r", "112", "-M", "0xFF", "-g", "2/8"}), FatKind::fat12, 1024, true},
    {"360K", 360, with(kOldest, {"-s", "2", "-r", "112", "-M", "0xFD", "-g", "2/9"}), FatKind::fat12, 1024, true},
    {"720K", 720, {}, FatKind::fat12, 1024, false},
    {"1.2M", 1200, {}, FatKind::fat12, 512, false},
    {"1.44M", 1440, {}, FatKind::fat12, 512, false},
    {"2.88M", 2880, {}, FatKind::fat12, 1024, false},
    {"16M superfloppy", 16384, {}, FatKind::fat16, 2048, false},
    {"64M superfloppy of 8K clusters", 65536, {"-F", "16", "-s", "16"}, FatKind::fat16, 8192, false},
};

class Geometries : public ::testing::TestWithParam<Format> {};
class OldestGeometries : public ::testing::TestWithParam<Format> {};

// Files of 0, 1, a cluster, a cluster and a byte, and many clusters, in
// the root and in a folder.
std::vector<std::pair<std::string, std::string>> files_for(const Format& format)
{
    const std::uint32_t cluster = format.cluster_bytes;
    return {
        {"EMPTY.SND", ""},
        {"ONE.SND", "x"},
        {"CLUSTER.SND", fat_tools::pattern(cluster, 1)},
        {"SOUNDS/OVER.SND", fat_tools::pattern(cluster + 1, 2)},
        {"SOUNDS/LONG.SND", fat_tools::pattern(std::min<std::uint32_t>(40000, format.size_kib * 256), 3)},
    };
}

// The files of the format put on the image with mtools, the folder SOUNDS
// first.
auto fill(ToolImage& tool, const Format& format)
{
    tool.make_folder("SOUNDS");
    auto files = files_for(format);
    for (const auto& [path, bytes] : files)
        tool.put(path, bytes);
    return files;
}

TEST_P(Geometries, TheLayoutIsFsckFatsAndEveryFileReadsAsMcopyTakesItOut)
{
    REQUIRE_FAT_TOOLS();
    const Format& format = GetParam();
    const test_support::TempDir dir;
    ToolImage tool(dir, format.size_kib, format.mkfs_options);
    const auto files = fill(tool, format);
    ASSERT_TRUE(tool.is_clean());

    const disk_image::ImageOpening opening = fat_tools::open_bytes(tool.bytes());
    ASSERT_TRUE(opening.ok()) << opening.refusal;
    const disk_image::Layout& layout = opening.image->layout();
    EXPECT_TRUE(layout.from_parameter_block);
    EXPECT_EQ(layout.kind, format.kind);
    EXPECT_EQ(layout.cluster_bytes(), format.cluster_bytes);
    const ToolImage::ClusterCounts clusters = tool.fsck_clusters();
    EXPECT_EQ(layout.cluster_count, clusters.total);
    EXPECT_EQ(opening.image->free_clusters(), clusters.total - clusters.used);
    for (const auto& [path, bytes] : files) {
        const auto entry = opening.image->find(fat_tools::parts(path));
        ASSERT_TRUE(entry.ok()) << path;
        EXPECT_EQ(entry.value().size, bytes.size()) << path;
        const std::string taken = tool.take(path);
        EXPECT_EQ(taken, bytes) << path;
        EXPECT_EQ(fat_tools::read_whole(*opening.image, entry.value(), 4096), taken) << path;
        EXPECT_EQ(fat_tools::read_whole(*opening.image, entry.value(), 333), taken) << path;
    }
}

// The parameter block's fields, 0Bh to 23h, as a disk that never had one
// would hold them; the media byte stays at the start of the FAT.
TEST_P(OldestGeometries, ReadByTheirMediaByteOnceTheParameterBlockIsBlanked)
{
    REQUIRE_FAT_TOOLS();
    const Format& format = GetParam();
    const test_support::TempDir dir;
    ToolImage tool(dir, format.size_kib, format.mkfs_options);
    const auto files = fill(tool, format);
    ASSERT_TRUE(tool.is_clean());
    std::string bytes = tool.bytes();
    std::fill(bytes.begin() + 0x0B, bytes.begin() + 0x24, '\0');

    const disk_image::ImageOpening opening = fat_tools::open_bytes(bytes);
    ASSERT_TRUE(opening.ok()) << opening.refusal;
    EXPECT_FALSE(opening.image->layout().from_parameter_block);
    EXPECT_EQ(opening.image->layout().cluster_count, tool.fsck_clusters().total);
    for (const auto& [path, content] : files) {
        const auto entry = opening.image->find(fat_tools::parts(path));
        ASSERT_TRUE(entry.ok()) << path;
        EXPECT_EQ(fat_tools::read_whole(*opening.image, entry.value(), 512), content) << path;
    }
}

std::string test_name(const ::testing::TestParamInfo<Format>& param_info)
{
    std::string name = param_info.param.name;
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

std::vector<Format> oldest_formats()
{
    std::vector<Format> oldest;
    std::copy_if(std::begin(kFormats), std::end(kFormats), std::back_inserter(oldest),
                 [](const Format& format) { return format.oldest; });
    return oldest;
}

INSTANTIATE_TEST_SUITE_P(Floppies, Geometries, ::testing::ValuesIn(kFormats), test_name);
INSTANTIATE_TEST_SUITE_P(Floppies, OldestGeometries, ::testing::ValuesIn(oldest_formats()), test_name);

}  // namespace
