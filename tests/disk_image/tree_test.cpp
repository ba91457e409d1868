// Folders, names and entries as DOS has them, on a 1.44M image filled by
// mtools: nested folders and "." and "..", names found whatever their case
// by their 8.3 form, long names passed over, deleted entries and the
// volume label out of the listings, 05h standing for E5h, a fragmented
// file, reads at any offset, and a stable number for each file.
#include <gtest/gtest.h>

#include <set>

#include "tests/disk_image/fat_tools.h"

namespace {

using disk_image::Entry;
using disk_image::Failure;
using disk_image::FatImage;
using fat_tools::parts;
using fat_tools::ToolImage;

// A listing that fails is recorded as a test failure and gives no names, so the caller's
// comparison still runs.
std::vector<std::string> names_in(const FatImage& image, const std::string& folder)
{
    const auto listing = image.list(parts(folder));
    EXPECT_TRUE(listing.ok()) << folder;
    std::vector<std::string> names;
    if (listing.ok())
        for (const Entry& entry : listing.value())
            names.push_back(entry.name);
    return names;
}

// SetUp() fills one image file with the tools, and each test opens a copy of its bytes in memory
// through open(). A test may therefore patch bytes of its own and open them without touching the
// file that take() reads.
class ImageTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_FAT_TOOLS();
        m_tool = std::make_unique<ToolImage>(m_dir, 1440, std::vector<std::string>{"-n", "SOUNDDISK"});
        m_tool->make_folder("SOUNDS");
        m_tool->make_folder("SOUNDS/PIANO");
        // With clusters of 512 bytes, 3000 bytes take six clusters, the last holding 440, so reads
        // of this file cross cluster borders and end inside one.
        m_tool->put("SOUNDS/PIANO/C4.SND", fat_tools::pattern(3000, 1));
        m_tool->put("SOUNDS/DRUM.SND", fat_tools::pattern(700, 2));
        m_tool->put("GONE.SND", "deleted");
        m_tool->put("lower.snd", fat_tools::pattern(10, 3));
        m_tool->put("A Long Sound Name.snd", fat_tools::pattern(1200, 4));
        m_tool->put("KEPT.SND", "kept");
        // The removal comes after KEPT.SND is written; were it earlier, the new file could take
        // over the freed entry and no deleted one would be left to pass over.
        m_tool->remove("GONE.SND");
        ASSERT_TRUE(m_tool->is_clean());
    }

    // Reads the image file anew at each call and keeps the result in m_opening. A second call
    // replaces the first result, so a reference from an earlier call must not be used after it.
    FatImage& open()
    {
        m_opening = fat_tools::open_bytes(m_tool->bytes());
        EXPECT_TRUE(m_opening.ok()) << m_opening.refusal;
        return *m_opening.image;
    }

    // Declared before m_tool, which holds a reference to it: members are destroyed in reverse
    // order, so the folder goes last.
    test_support::TempDir m_dir;
    std::unique_ptr<ToolImage> m_tool;
    disk_image::ImageOpening m_opening;
};

TEST_F(ImageTree, FoldersListTheirEntriesInDiskOrderWithoutDeletedOnesLongNamesOrTheLabel)
{
    // The name field is eight characters padded with spaces and three of extension, without a dot.
    // Deletion overwrites the first character with E5h, so GONE.SND is found as E5h, "ONE", four
    // spaces and "SND". Without this check the listings below could pass with nothing deleted to
    // skip.
    ASSERT_NE(m_tool->bytes().find("\xE5ONE    SND"), std::string::npos) << "the deleted entry is not on the disk";
    const FatImage& image = open();
    EXPECT_EQ(names_in(image, ""), (std::vector<std::string>{"SOUNDS", "LOWER.SND", "ALONGS~1.SND", "KEPT.SND"}));
    EXPECT_EQ(names_in(image, "SOUNDS"), (std::vector<std::string>{".", "..", "PIANO", "DRUM.SND"}));
    EXPECT_EQ(names_in(image, "SOUNDS/PIANO"), (std::vector<std::string>{".", "..", "C4.SND"}));
    EXPECT_EQ(image.volume_label(), "SOUNDDISK");
    EXPECT_EQ(image.find(parts("SOUNDDISK")).failure(), Failure::file_not_found);
    EXPECT_EQ(image.find(parts("GONE.SND")).failure(), Failure::file_not_found);
}

TEST_F(ImageTree, PathsAreFoundWhateverTheirCaseByTheirShortNames)
{
    const FatImage& image = open();
    struct Case {
        const char* path;
        const char* taken_as;  // the path mcopy takes the file out by
    };
    // The reader is asked by short name and mcopy by the name the file was put under, so
    // "alongs~1.snd" must give the bytes of "A Long Sound Name.snd": its spaces are dropped, six
    // letters are kept and "~1" is added.
    for (const Case& c : {Case{"sounds/Piano/c4.snd", "SOUNDS/PIANO/C4.SND"}, Case{"Sounds/drum.SND", "SOUNDS/DRUM.SND"},
                          Case{"LOWER.SND", "lower.snd"}, Case{"lower.snd", "lower.snd"},
                          Case{"alongs~1.snd", "A Long Sound Name.snd"},
                          Case{"SOUNDS/PIANO/../DRUM.SND", "SOUNDS/DRUM.SND"},
                          Case{"./SOUNDS/./DRUM.SND", "SOUNDS/DRUM.SND"}}) {
        const auto found = image.find(parts(c.path));
        ASSERT_TRUE(found.ok()) << c.path;
        EXPECT_FALSE(found.value().is_folder()) << c.path;
        EXPECT_EQ(fat_tools::read_whole(image, found.value(), 1000), m_tool->take(c.taken_as)) << c.path;
    }
}

TEST_F(ImageTree, MissingNamesAndFilesUsedAsFoldersFailAsDosFailsThem)
{
    const FatImage& image = open();
    struct Case {
        const char* path;
        Failure find;
        Failure list;
    };
    // find() tells a missing last part (file_not_found) from an earlier part that is missing or is
    // no folder (path_not_found), while list() gives path_not_found for both. "DRUM.SNDX" must not
    // be cut to the three letters of an extension that exists, and the root has no parent for ".."
    // to reach.
    for (const Case& c : {
             Case{"NOPE.SND", Failure::file_not_found, Failure::path_not_found},
             Case{"NOPE/DRUM.SND", Failure::path_not_found, Failure::path_not_found},
             Case{"SOUNDS/DRUM.SND/X", Failure::path_not_found, Failure::path_not_found},
             Case{"A Long Sound Name.snd", Failure::file_not_found, Failure::path_not_found},
             Case{"SOUNDS/DRUM.SNDX", Failure::file_not_found, Failure::path_not_found},
             Case{"../SOUNDS", Failure::path_not_found, Failure::path_not_found},
         }) {
        EXPECT_EQ(image.find(parts(c.path)).failure(), c.find) << c.path;
        EXPECT_EQ(image.list(parts(c.path)).failure(), c.list) << c.path;
    }
    // Kept out of the table because find() succeeds on this path; only listing it fails, as it
    // names a file.
    EXPECT_EQ(image.list(parts("SOUNDS/DRUM.SND")).failure(), Failure::path_not_found);
}

TEST_F(ImageTree, DotsNameTheFolderItselfAndItsParent)
{
    const FatImage& image = open();
    const auto sounds = image.find(parts("SOUNDS"));
    ASSERT_TRUE(sounds.ok());
    EXPECT_TRUE(sounds.value().is_folder());
    // A path ending in dots leads to the folder's entry in its parent, not to the dot entry on the
    // disk, so the numbers agree.
    EXPECT_EQ(image.find(parts("SOUNDS/PIANO/..")).value().id, sounds.value().id);
    EXPECT_EQ(image.find(parts("SOUNDS/.")).value().id, sounds.value().id);
    const auto root = image.find(parts("SOUNDS/.."));
    ASSERT_TRUE(root.ok());
    EXPECT_TRUE(root.value().is_folder());
    // The root has no folder entry of its own, so it gets the number 0; no other entry can have
    // it, as offset 0 lies in the boot sector.
    EXPECT_EQ(root.value().id, 0u);
    EXPECT_EQ(names_in(image, "SOUNDS/PIANO/../.."), names_in(image, ""));
}

TEST_F(ImageTree, PathsAreSpelledAsTheImageStoresThemWithoutDots)
{
    const FatImage& image = open();
    using Names = std::vector<std::string>;
    // "." adds nothing and ".." takes back the part before it: SOUNDS, PIANO, back to SOUNDS, then
    // DRUM.SND.
    EXPECT_EQ(image.spelled_path(parts("sounds/./piano/../drum.snd")).value(), (Names{"SOUNDS", "DRUM.SND"}));
    EXPECT_EQ(image.spelled_path(parts("lower.snd")).value(), (Names{"LOWER.SND"}));
    EXPECT_EQ(image.spelled_path(parts("Sounds/Piano")).value(), (Names{"SOUNDS", "PIANO"}));
    EXPECT_EQ(image.spelled_path(parts("SOUNDS/..")).value(), Names{});
    EXPECT_EQ(image.spelled_path(parts("SOUNDS/NOPE.SND")).failure(), Failure::file_not_found);
    // A part must exist even when the next ".." would drop it again.
    EXPECT_EQ(image.spelled_path(parts("NOPE/..")).failure(), Failure::path_not_found);
}

TEST_F(ImageTree, EachEntryHasTheOffsetOfItsFolderEntryAsItsNumber)
{
    const std::string bytes = m_tool->bytes();
    const FatImage& image = open();
    // One set for the three folders, so a number used twice in different folders fails as well.
    // The listed "." and ".." entries count here with their own offsets.
    std::set<std::uint64_t> ids;
    for (const char* folder : {"", "SOUNDS", "SOUNDS/PIANO"}) {
        const std::span<const Entry> listing = image.list(parts(folder)).value();
        for (const Entry& entry : listing) {
            EXPECT_TRUE(ids.insert(entry.id).second) << entry.name;
            // The 11 bytes at the entry's number are its name field, which shows that the number
            // is a byte offset into the whole image and not into its folder.
            EXPECT_EQ(bytes.substr(entry.id, 11), std::string(entry.short_name.begin(), entry.short_name.end()));
        }
    }
    const std::uint64_t first_id = image.find(parts("SOUNDS/PIANO/C4.SND")).value().id;
    // The image is opened a second time, so the number has to come from the disk and not from the
    // order of calls.
    EXPECT_EQ(open().find(parts("SOUNDS/PIANO/C4.SND")).value().id, first_id);
}

// E5h as first byte marks an entry deleted, so DOS stores a name that really begins with E5h with
// 05h in its place, and the reader has to turn it back.
TEST_F(ImageTree, AFirstByteOf05hStandsForE5h)
{
    const Entry kept = open().find(parts("KEPT.SND")).value();
    std::string bytes = m_tool->bytes();
    // The number is the offset of the name's first byte, so this changes the K of KEPT.SND alone.
    bytes[kept.id] = '\x05';
    const disk_image::ImageOpening patched = fat_tools::open_bytes(bytes);
    ASSERT_TRUE(patched.ok()) << patched.refusal;
    // The literal is split because the E of "EPT" is a hex digit and would be taken into the
    // escape.
    const auto found = patched.image->find(std::vector<std::string>{"\xE5" "EPT.SND"});
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found.value().name, "\xE5" "EPT.SND");
    EXPECT_EQ(found.value().short_name[0], 0xE5);
    EXPECT_EQ(fat_tools::read_whole(*patched.image, found.value(), 100), "kept");
}

TEST_F(ImageTree, ReadsStartAnywhereAndStopAtTheFilesEnd)
{
    const FatImage& image = open();
    const Entry file = image.find(parts("SOUNDS/PIANO/C4.SND")).value();
    const std::string whole = m_tool->take("SOUNDS/PIANO/C4.SND");
    ASSERT_EQ(whole.size(), 3000u);
    std::vector<std::uint8_t> buffer(4000);
    // The pairs cover a whole sector, two bytes on either side of a sector border, a span over
    // several clusters, counts cut at the end (2999 gives 1 byte, 2990 gives 10), offsets at and
    // past the end, and a count of 0. Each is a success, the last ones with no bytes.
    for (const auto& [offset, count] : std::vector<std::pair<std::uint64_t, std::size_t>>{
             {0, 512}, {511, 2}, {1000, 1100}, {2999, 10}, {2990, 4000}, {3000, 5}, {10000, 5}, {5, 0}}) {
        const auto got = image.read(file, offset, buffer.data(), count);
        ASSERT_TRUE(got.ok());
        // substr() throws for an offset past the end, such as 10000, so that case is answered
        // without it.
        const std::string expected = offset < whole.size() ? whole.substr(offset, count) : "";
        EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got.value())), expected)
            << offset << " " << count;
    }
}

// Three files, the middle one deleted, and a larger one written after: it
// fills the hole and goes on behind the third.
TEST(FragmentedFile, ReadsAcrossItsPiecesAsMcopyTakesItOut)
{
    REQUIRE_FAT_TOOLS();
    const test_support::TempDir dir;
    ToolImage tool(dir, 720, {});
    // Clusters are 1024 bytes here, so each of the three files takes 3. The 9000 bytes of D.SND
    // need 9: the 3 that B.SND leaves and 6 more.
    tool.put("A.SND", fat_tools::pattern(3000, 1));
    tool.put("B.SND", fat_tools::pattern(3000, 2));
    tool.put("C.SND", fat_tools::pattern(3000, 3));
    tool.remove("B.SND");
    tool.put("D.SND", fat_tools::pattern(9000, 4));
    ASSERT_TRUE(tool.is_clean());

    const disk_image::ImageOpening opening = fat_tools::open_bytes(tool.bytes());
    ASSERT_TRUE(opening.ok()) << opening.refusal;
    const Entry d = opening.image->find(parts("D.SND")).value();
    // Confirms that mcopy did split the file; in one piece it would not test the step from one
    // extent to the next.
    EXPECT_GT(d.extent_count, 1u);
    for (const char* name : {"A.SND", "C.SND", "D.SND"}) {
        const Entry file = opening.image->find(parts(name)).value();
        EXPECT_EQ(fat_tools::read_whole(*opening.image, file, 700), tool.take(name)) << name;
    }
}

}  // namespace
