// Damaged images, made from sound ones by changing the bytes that matter:
// each is refused at open with its one-line reason, and a source that
// fails under a read gives a read fault, never bytes from elsewhere.
#include <gtest/gtest.h>

#include <functional>

#include "bytes/little_endian.h"
#include "tests/disk_image/fat_tools.h"

namespace {

using disk_image::Entry;
using fat_tools::ToolImage;

// A sound image and where its parts lie, as the reader found them before
// any damage.
struct Specimen {
    // The one part that a Damage changes. The layout and the entries keep describing the sound
    // image, so they still tell where to patch and which cluster numbers a refusal should name.
    std::string bytes;
    disk_image::Layout layout;
    Entry a;  // A.SND, three clusters, in the root
    Entry b;  // B.SND, one cluster, in the root
    Entry folder;  // SOUNDS
    Entry c;  // SOUNDS\C.SND, one cluster
};

using Damage = std::function<void(Specimen&)>;

// Sets one entry of the FAT that starts at fat_offset(). FAT16 entries are two bytes each. FAT12
// packs two entries into three bytes, so an entry shares a byte with its neighbour, whose four
// bits must be kept. The value must fit the entry: on FAT12 a value above FFFh would spill into
// the neighbour or be cut.
void set_fat(Specimen& s, std::uint32_t cluster, std::uint32_t value)
{
    auto* fat = reinterpret_cast<std::uint8_t*>(s.bytes.data() + s.layout.fat_offset());
    if (s.layout.kind == disk_image::FatKind::fat16) {
        little_endian::put_u16(fat + cluster * 2, static_cast<std::uint16_t>(value));
        return;
    }
    // Cluster 5 gives byte 7 (15 / 2 rounded down). It is odd, so its value fills the upper 12
    // bits of the word there and the low 4 bits, which belong to cluster 4, stay. Cluster 4 gives
    // byte 6 and takes the lower 12 bits.
    std::uint8_t* at = fat + cluster * 3 / 2;
    const std::uint16_t word = little_endian::get_u16(at);
    little_endian::put_u16(at, static_cast<std::uint16_t>(cluster % 2 == 0 ? (word & 0xF000) | value
                                                                          : (word & 0x000F) | value << 4));
}

// The offset counts from the start of the image and is not checked against its end, so the caller
// must keep the whole field inside the bytes.
void set_u16(Specimen& s, std::uint64_t at, std::uint32_t value)
{
    little_endian::put_u16(reinterpret_cast<std::uint8_t*>(s.bytes.data() + at), static_cast<std::uint16_t>(value));
}
void set_u32(Specimen& s, std::uint64_t at, std::uint32_t value)
{
    little_endian::put_u32(reinterpret_cast<std::uint8_t*>(s.bytes.data() + at), value);
}
// An entry's id serves as the byte offset of its 32-byte directory entry in the image; the first
// cluster lies 1Ah bytes into it and the size 1Ch.
void set_cluster(Specimen& s, const Entry& entry, std::uint32_t cluster) { set_u16(s, entry.id + 0x1A, cluster); }
void set_size(Specimen& s, const Entry& entry, std::uint32_t size) { set_u32(s, entry.id + 0x1C, size); }

// Builds the sound image with the FAT tools, has them confirm that it is clean, then opens it with
// the reader to learn where its parts lie. On a refusal it records a failure and returns a
// specimen with its bytes alone filled in. It uses EXPECT because gtest's ASSERT macros cannot
// return from a function that yields a value.
Specimen make_specimen(const test_support::TempDir& dir, std::uint32_t size_kib, const std::vector<std::string>& mkfs)
{
    ToolImage tool(dir, size_kib, mkfs);
    // 1200 bytes take three clusters of 512 bytes, 1536 in all, which leaves A.SND a middle link
    // to break and makes 1537 the first size too long for its chain.
    tool.put("A.SND", fat_tools::pattern(1200, 1));
    tool.put("B.SND", fat_tools::pattern(100, 2));
    // The folder has to exist before a file can be put in it.
    tool.make_folder("SOUNDS");
    tool.put("SOUNDS/C.SND", fat_tools::pattern(100, 3));
    EXPECT_TRUE(tool.is_clean());
    Specimen s{tool.bytes(), {}, {}, {}, {}, {}};
    const disk_image::ImageOpening opening = fat_tools::open_bytes(s.bytes);
    EXPECT_TRUE(opening.ok()) << opening.refusal;
    if (!opening.ok())
        return s;
    s.layout = opening.image->layout();
    s.a = opening.image->find(fat_tools::parts("A.SND")).value();
    s.b = opening.image->find(fat_tools::parts("B.SND")).value();
    s.folder = opening.image->find(fat_tools::parts("SOUNDS")).value();
    s.c = opening.image->find(fat_tools::parts("SOUNDS/C.SND")).value();
    return s;
}

// One kind of damage and the refusal it must bring. The reason is a function because many messages
// name clusters that are known only once the image has been built.
struct DamageCase {
    const char* what;
    std::uint32_t size_kib;  // of the sound image: 1000 is no floppy size
    std::vector<std::string> mkfs;
    Damage damage;
    // The refusal, or a piece of it where the rest depends on the layout.
    std::function<std::string(const Specimen&)> reason;
    // When false, the reason need only occur somewhere in the refusal.
    bool whole_reason = true;
};

std::string n(std::uint64_t value) { return std::to_string(value); }

// 1000 KiB is 1024000 bytes, a size that gives the reader no known format to fall back on, so the
// fault in the parameter block must itself be the reason.
std::string no_block_of_size_1000k(const std::string& fault)
{
    return "its size, 1024000 bytes, matches no floppy geometry and its boot sector holds no valid parameter block (" +
           fault + ")";
}

// The 1000 KiB cases damage the boot sector, the 1440 KiB ones mostly the FAT and the directory
// entries, and the 16384 KiB ones a FAT16 chain. Offsets below 24h are fields of the parameter
// block; for example, 2100 sectors written at 13h claim 2100 * 512 = 1075200 bytes, more than the
// image has. Each name also becomes a test name, so names must still differ once their punctuation
// is replaced.
const DamageCase kCases[] = {
    {"no bytes a sector", 1000, {}, [](Specimen& s) { set_u16(s, 0x0B, 0); },
     [](const Specimen&) { return no_block_of_size_1000k("it gives 0 bytes a sector"); }},
    {"bytes a sector not a power of two", 1000, {}, [](Specimen& s) { set_u16(s, 0x0B, 500); },
     [](const Specimen&) { return no_block_of_size_1000k("it gives 500 bytes a sector"); }},
    {"three sectors a cluster", 1000, {}, [](Specimen& s) { s.bytes[0x0D] = 3; },
     [](const Specimen&) { return no_block_of_size_1000k("it gives 3 sectors a cluster"); }},
    {"no reserved sector", 1000, {}, [](Specimen& s) { set_u16(s, 0x0E, 0); },
     [](const Specimen&) { return no_block_of_size_1000k("it gives no reserved sector for the boot sector"); }},
    {"no FAT", 1000, {}, [](Specimen& s) { s.bytes[0x10] = 0; },
     [](const Specimen&) { return no_block_of_size_1000k("it gives no FAT"); }},
    {"a media byte of 12h", 1000, {}, [](Specimen& s) { s.bytes[0x15] = 0x12; },
     [](const Specimen&) { return no_block_of_size_1000k("it gives the media byte 12h"); }},
    {"no sectors a FAT, as on FAT32", 1000, {}, [](Specimen& s) { set_u16(s, 0x16, 0); },
     [](const Specimen&) { return no_block_of_size_1000k("it describes a FAT32 volume, which an image drive does not read"); }},
    {"a FAT too small for the clusters", 1000, {}, [](Specimen& s) { set_u16(s, 0x16, 1); },
     [](const Specimen&) { return "(its FAT of 1 sector is too small for "; }, false},
    {"no sectors at all", 1000, {}, [](Specimen& s) { set_u16(s, 0x13, 0); set_u32(s, 0x20, 0); },
     [](const Specimen&) { return no_block_of_size_1000k("it gives no sectors"); }},
    {"a partition table in place of the boot sector", 1000, {},
     [](Specimen& s) {
         // Clears the parameter block, so that the sector no longer describes a volume, then fills
         // in the first partition entry.
         std::fill(s.bytes.begin() + 0x0B, s.bytes.begin() + 0x24, '\0');
         // The first entry of a partition table starts at 1BEh with its status, where 80h means
         // active. Its type byte lies four bytes on, at 1C2h, and 06h there is a FAT16 partition.
         s.bytes[0x1BE] = '\x80';
         s.bytes[0x1C2] = '\x06';
     },
     [](const Specimen&) { return "it starts with a partition table, and an image drive reads a volume without one"; }},
    {"more sectors than the image holds", 1000, {}, [](Specimen& s) { set_u16(s, 0x13, 2100); },
     [](const Specimen&) { return "it is 1024000 bytes long, shorter than the 1075200 bytes its parameter block gives"; }},
    {"the parameter block and the media byte of a 1.44M disk both damaged", 1440, {},
     [](Specimen& s) {
         // Both bytes must be damaged: with its media byte in place, a 1440 KiB image with this
         // same fault in the block is still opened by its format, as the last test shows.
         s.bytes[0x0D] = 3;
         // Byte 512 is the first byte of the first FAT, right after the single boot sector.
         s.bytes[512] = 0x12;
     },
     [](const Specimen&) {
         return "its boot sector holds no valid parameter block (it gives 3 sectors a cluster) and its first FAT "
                "byte, 12h, is not the media byte of a 1.44M disk, F0h";
     }},
    {"a 1.44M image cut short", 1440, {}, [](Specimen& s) { s.bytes.resize(1474000); },
     [](const Specimen&) { return "it is 1474000 bytes long, shorter than the 1474560 bytes its parameter block gives"; }},
    {"12345 bytes of nothing", 1440, {}, [](Specimen& s) { s.bytes.assign(12345, '\0'); },
     [](const Specimen&) {
         return "its size, 12345 bytes, matches no floppy geometry and its boot sector holds no valid parameter "
                "block (it gives 0 bytes a sector)";
     }},
    {"shorter than a boot sector", 1440, {}, [](Specimen& s) { s.bytes.resize(100); },
     [](const Specimen&) { return "it is 100 bytes long, too short to hold a boot sector"; }},
    {"a chain that loops", 1440, {}, [](Specimen& s) { set_fat(s, s.a.first_cluster + 2u, s.a.first_cluster); },
     [](const Specimen& s) { return "the FAT chain of A.SND loops back to cluster " + n(s.a.first_cluster); }},
    {"a chain that leaves the disk", 1440, {}, [](Specimen& s) { set_fat(s, s.a.first_cluster + 1u, 3000); },
     [](const Specimen& s) {
         // Of the 2880 sectors, 1 is the boot sector, 18 hold the FATs and 14 the root folder.
         // That leaves 2847 clusters of one sector, and as numbering starts at 2, the last is
         // 2848.
         return "the FAT chain of A.SND leaves the disk: cluster " + n(s.a.first_cluster + 1u) +
                " points to cluster 3000 (the data area holds clusters 2 to 2848)";
     }},
    {"a chain that ends in a free cluster", 1440, {}, [](Specimen& s) { set_fat(s, s.a.first_cluster + 1u, 0); },
     [](const Specimen& s) {
         // A FAT entry of 0 marks a free cluster, so the chain stops at the second of the three
         // clusters that the file needs.
         return "the FAT chain of A.SND ends early: its cluster " + n(s.a.first_cluster + 1u) + " is marked free";
     }},
    {"a chain through a bad cluster", 1440, {}, [](Specimen& s) { set_fat(s, s.a.first_cluster + 1u, 0xFF7); },
     [](const Specimen& s) {
         // FF7h is the FAT12 mark for a bad cluster and must be told apart from a link that merely
         // lies off the disk.
         return "the FAT chain of A.SND holds cluster " + n(s.a.first_cluster + 1u) + ", which is marked bad";
     }},
    {"two files sharing a cluster", 1440, {}, [](Specimen& s) { set_fat(s, s.b.first_cluster, s.a.first_cluster + 1u); },
     [](const Specimen& s) { return "B.SND and A.SND share cluster " + n(s.a.first_cluster + 1u); }},
    {"a file's first cluster past the data area", 1440, {}, [](Specimen& s) { set_cluster(s, s.a, 4000); },
     [](const Specimen&) {
         return "A.SND starts at cluster 4000, outside the data area (the data area holds clusters 2 to 2848)";
     }},
    {"a file's first cluster 1", 1440, {}, [](Specimen& s) { set_cluster(s, s.b, 1); },
     [](const Specimen&) {
         // Clusters 0 and 1 have no place in the data area, so the lower bound is checked as well
         // as the upper.
         return "B.SND starts at cluster 1, outside the data area (the data area holds clusters 2 to 2848)";
     }},
    {"a folder at cluster 0, the root's", 1440, {}, [](Specimen& s) { set_cluster(s, s.folder, 0); },
     [](const Specimen&) {
         // For a folder, 0 is reported as a bad start; for a file with bytes, as in the B.SND case
         // further down, it is reported as having no cluster.
         return "SOUNDS starts at cluster 0, outside the data area (the data area holds clusters 2 to 2848)";
     }},
    {"a folder sharing a file's cluster", 1440, {}, [](Specimen& s) { set_cluster(s, s.folder, s.a.first_cluster); },
     [](const Specimen& s) { return "SOUNDS and A.SND share cluster " + n(s.a.first_cluster); }},
    {"a file longer than its chain", 1440, {}, [](Specimen& s) { set_size(s, s.a, 1537); },
     [](const Specimen&) { return "A.SND is 1537 bytes long, longer than its chain of 3 clusters (1536 bytes)"; }},
    {"a file in a folder longer than its chain", 1440, {}, [](Specimen& s) { set_size(s, s.c, 100000); },
     [](const Specimen&) {
         // A file inside a folder is named by its path with a backslash. Its one cluster shows
         // that the check reaches below the root.
         return "SOUNDS\\C.SND is 100000 bytes long, longer than its chain of 1 cluster (512 bytes)";
     }},
    {"a file with bytes but no cluster", 1440, {}, [](Specimen& s) { set_cluster(s, s.b, 0); },
     [](const Specimen&) { return "B.SND is 100 bytes long but has no cluster"; }},
    {"a FAT16 chain that loops", 16384, {}, [](Specimen& s) { set_fat(s, s.a.first_cluster, s.a.first_cluster); },
     [](const Specimen& s) { return "the FAT chain of A.SND loops back to cluster " + n(s.a.first_cluster); }},
    {"a FAT16 chain that leaves the disk", 16384, {}, [](Specimen& s) { set_fat(s, s.a.first_cluster, 0xFFF0); },
     [](const Specimen& s) {
         // FFF0h is 65520, below the FAT16 marks for bad clusters and chain ends, so it counts as
         // a link. The last cluster is taken from the layout since it depends on how the volume
         // was formatted.
         return "the FAT chain of A.SND leaves the disk: cluster " + n(s.a.first_cluster) +
                " points to cluster 65520 (the data area holds clusters 2 to " + n(s.layout.last_cluster()) + ")";
     }},
};

class DamagedImages : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedImages, AreRefusedAtOpenWithTheirReason)
{
    // This stands before make_specimen, which needs the tools to build its image.
    REQUIRE_FAT_TOOLS();
    const DamageCase& c = GetParam();
    const test_support::TempDir dir;
    Specimen specimen = make_specimen(dir, c.size_kib, c.mkfs);
    c.damage(specimen);
    const disk_image::ImageOpening opening = fat_tools::open_bytes(specimen.bytes);
    ASSERT_FALSE(opening.ok());
    // The reason may be worked out after the damage because the damage functions patch the bytes
    // and leave the specimen's layout and entries alone.
    const std::string expected = c.reason(specimen);
    if (c.whole_reason)
        EXPECT_EQ(opening.refusal, expected);
    else
        EXPECT_NE(opening.refusal.find(expected), std::string::npos) << opening.refusal;
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedImages, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DamageCase>& param_info) {
                             // gtest takes only letters, digits and underscores in these names, so
                             // "a chain that loops" becomes a_chain_that_loops. The cast matters
                             // because isalnum is undefined for a negative char.
                             std::string name = param_info.param.what;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// Reads the image from memory until it is told to fail; then every read
// from failing_from on fails, or comes back empty as where a host file was
// cut short.
class FailingSource final : public disk_image::ByteSource {
public:
    FailingSource(const std::string& bytes, std::uint64_t failing_from, bool as_cut)
        : m_bytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end())), m_failing_from(failing_from), m_as_cut(as_cut)
    {
    }
    std::uint64_t size() const override { return m_bytes.size(); }
    std::optional<std::size_t> read_at(std::uint64_t offset, std::uint8_t* out, std::size_t count) const override
    {
        // A read fails as a whole if it reaches past the limit, even when it starts before it; one
        // that ends exactly at the limit still succeeds. The cut form returns a count of 0, a read
        // that worked but gave no bytes, where the other returns nullopt, an error.
        if (m_failing && offset + count > m_failing_from)
            return m_as_cut ? std::optional<std::size_t>(0) : std::nullopt;
        return m_bytes.read_at(offset, out, count);
    }
    void start_failing() { m_failing = true; }

private:
    disk_image::MemorySource m_bytes;
    std::uint64_t m_failing_from;
    bool m_as_cut;
    // Off at first, so that an image can be opened and checked before the fault sets in.
    bool m_failing = false;
};

// The fault begins at the second cluster of A.SND, so one open image has both a part that reads
// well and a part that does not. Both kinds of fault, the error and the empty read, must end in
// the same read_fault.
TEST(ReadFaults, ASourceThatFailsUnderAReadGivesAReadFault)
{
    REQUIRE_FAT_TOOLS();
    const test_support::TempDir dir;
    const Specimen specimen = make_specimen(dir, 1440, {});
    for (const bool as_cut : {false, true}) {
        const std::uint64_t second_cluster = specimen.layout.cluster_offset(specimen.a.first_cluster + 1u);
        auto source = std::make_unique<FailingSource>(specimen.bytes, second_cluster, as_cut);
        // Taken before the pointer is moved into the image. The move hands over ownership but
        // leaves the object where it is, so the reference holds as long as the image lives.
        FailingSource& failing = *source;
        const disk_image::ImageOpening opening = disk_image::FatImage::open(std::move(source));
        ASSERT_TRUE(opening.ok()) << opening.refusal;
        // This has to wait until after the open, which needs the whole source to check chains and
        // folders.
        failing.start_failing();
        std::vector<std::uint8_t> buffer(1200);
        // Bytes 0 to 511 fill the first cluster and end right at the limit. The next read runs on
        // past it, and the last starts at byte 600, already inside the second cluster.
        EXPECT_TRUE(opening.image->read(specimen.a, 0, buffer.data(), 512).ok());
        EXPECT_EQ(opening.image->read(specimen.a, 0, buffer.data(), 1200).failure(), disk_image::Failure::read_fault);
        EXPECT_EQ(opening.image->read(specimen.a, 600, buffer.data(), 10).failure(), disk_image::Failure::read_fault);
    }
}

TEST(ReadFaults, AnImageWhoseFoldersCannotBeReadIsRefused)
{
    REQUIRE_FAT_TOOLS();
    const test_support::TempDir dir;
    const Specimen specimen = make_specimen(dir, 1440, {});
    // The boot sector and the FATs lie before the root folder and still read well, so the root is
    // the first thing to fail. Here the fault is on before the open, unlike in the test above.
    auto source = std::make_unique<FailingSource>(specimen.bytes, specimen.layout.root_offset(), false);
    source->start_failing();
    EXPECT_EQ(disk_image::FatImage::open(std::move(source)).refusal, "its root folder cannot be read");
}

// A standard size with the media byte in its place: the disk's format is
// known without the parameter block.
TEST(DamagedParameterBlock, OnAStandardSizeWithItsMediaByteReadsByTheFormat)
{
    REQUIRE_FAT_TOOLS();
    const test_support::TempDir dir;
    Specimen specimen = make_specimen(dir, 1440, {});
    // 3 sectors a cluster is the fault that gets a 1440 KiB image refused when its media byte is
    // damaged too; here the first FAT byte is left alone.
    specimen.bytes[0x0D] = 3;
    const disk_image::ImageOpening opening = fat_tools::open_bytes(specimen.bytes);
    ASSERT_TRUE(opening.ok()) << opening.refusal;
    EXPECT_FALSE(opening.image->layout().from_parameter_block);
    // Reaching C.SND takes the root folder, the SOUNDS folder and the data area, so its bytes come
    // out right only if the layout taken from the format places all three correctly.
    EXPECT_EQ(fat_tools::read_whole(*opening.image, specimen.c, 512), fat_tools::pattern(100, 3));
}

}  // namespace
