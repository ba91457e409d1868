// Images in zip archives: stored by the tests' own builder, deflated by
// Python's zipfile and zlib where python3 is there, each read as the raw
// image reads; and every archive the image drive does not take refused
// with its reason.
#include <gtest/gtest.h>

#include "disk_image/crc32.h"
#include "disk_image/inflate.h"
#include "disk_image/open_image.h"
#include "tests/disk_image/fat_tools.h"
#include "tests/support/fat_builder.h"
#include "tests/support/run_process.h"
#include "tests/support/zip_builder.h"

namespace {

using disk_image::Container;
using zip_builder::Member;

// The container is given outright, so no file name takes part in the choice.
disk_image::ImageOpening open_zip(const std::string& archive)
{
    return disk_image::open_image(
        std::make_unique<disk_image::MemorySource>(std::vector<std::uint8_t>(archive.begin(), archive.end())),
        Container::zip);
}

// Built at the first call and kept to the end of the program, so the reference stays valid. Being
// local to the function, it is also ready when the table of refused archives asks for it during
// static initialization.
const std::string& small_image()
{
    static const std::string image =
        fat_builder::Volume({fat_builder::file("PIANO   SND", fat_tools::pattern(1000, 7)),
                             fat_builder::folder("SOUNDS     ", {fat_builder::file("DRUM    SND", "drum")})})
            .bytes();
    return image;
}

// Every file of both images, compared through the reader.
void expect_same_files(const disk_image::FatImage& zipped, const disk_image::FatImage& raw, const std::string& folder)
{
    // Walks the folder in the raw image and looks each entry up by its path in the zipped one,
    // calling itself for folders. Start it with an empty folder for the root.
    const auto listing = raw.list(fat_tools::parts(folder));
    ASSERT_TRUE(listing.ok());
    for (const disk_image::Entry& entry : listing.value()) {
        // The dot entries lead back to this folder and its parent, so following them would never
        // end.
        if (entry.name == "." || entry.name == "..")
            continue;
        const std::string path = folder.empty() ? entry.name : folder + "/" + entry.name;
        const auto found = zipped.find(fat_tools::parts(path));
        ASSERT_TRUE(found.ok()) << path;
        if (entry.is_folder())
            expect_same_files(zipped, raw, path);
        else
            EXPECT_EQ(fat_tools::read_whole(zipped, found.value(), 4096), fat_tools::read_whole(raw, entry, 4096)) << path;
    }
}

TEST(ZippedImages, AStoredImageReadsAsTheRawImageDoes)
{
    const disk_image::ImageOpening zipped = open_zip(zip_builder::archive({zip_builder::stored("DISK.IMG", small_image())}));
    ASSERT_TRUE(zipped.ok()) << zipped.refusal;
    const disk_image::ImageOpening raw = fat_tools::open_bytes(small_image());
    ASSERT_TRUE(raw.ok()) << raw.refusal;
    expect_same_files(*zipped.image, *raw.image, "");
    // Compared with the known text as well, so the test does not rest on two readings that merely
    // agree.
    EXPECT_EQ(fat_tools::read_whole(*zipped.image, zipped.image->find(fat_tools::parts("SOUNDS/DRUM.SND")).value(), 9),
              "drum");
}

TEST(ZippedImages, AnImageDeflatedWithTheFixedCodeReadsAsTheRawImageDoes)
{
    const disk_image::ImageOpening zipped = open_zip(zip_builder::archive({zip_builder::deflated("DISK.IMG", small_image())}));
    ASSERT_TRUE(zipped.ok()) << zipped.refusal;
    const disk_image::ImageOpening raw = fat_tools::open_bytes(small_image());
    ASSERT_TRUE(raw.ok()) << raw.refusal;
    expect_same_files(*zipped.image, *raw.image, "");
}

TEST(ZippedImages, FoldersAndACommentBesideTheOneImageAreTakenIn)
{
    // A name ending in a slash is a folder and does not count as a file, so the archive still
    // holds exactly one. The nine bytes of comment put the 22-byte end record 31 bytes before the
    // end, where a reader that looks only at the last 22 would miss it.
    Member folder = zip_builder::stored("DISKS/", "");
    const std::string archive =
        zip_builder::archive({folder, zip_builder::stored("DISKS/DISK.IMG", small_image())}, "a comment");
    const disk_image::ImageOpening zipped = open_zip(archive);
    EXPECT_TRUE(zipped.ok()) << zipped.refusal;
}

// Python runs in the given folder, so scripts can name their files without a path. A nonzero exit
// is recorded as a failure, but the output is returned all the same.
std::string run_python(const test_support::TempDir& dir, const std::string& script)
{
    test_support::ProcessOptions options;
    options.args = {"-c", script};
    options.cwd = dir.path();
    const test_support::ProcessResult result = test_support::run_process(test_support::find_tool("python3"), options);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return result.out;
}

TEST(ZippedImages, ImagesDeflatedByPythonAtEveryLevelReadAsTheRawImage)
{
    REQUIRE_FAT_TOOLS();
    REQUIRE_TOOL("python3");
    const test_support::TempDir dir;
    fat_tools::ToolImage tool(dir, 1440, {});
    tool.make_folder("SOUNDS");
    tool.put("SOUNDS/NOISE.SND", fat_tools::pattern(70000, 1));
    // Long runs of one byte pack into matches that overlap their own output, the noise between
    // them hardly packs at all, and together they make the blocks differ in kind.
    tool.put("TONE.SND", std::string(50000, 'a') + fat_tools::pattern(3000, 2) + std::string(20000, '\x80'));
    const disk_image::ImageOpening raw = fat_tools::open_bytes(tool.bytes());
    ASSERT_TRUE(raw.ok()) << raw.refusal;
    for (const int level : {1, 6, 9}) {
        // Mode 'w' replaces the archive of the level before. The image's path is pasted into a
        // quoted Python string, so it must hold no single quote or backslash.
        run_python(dir, "import zipfile\n"
                        "with zipfile.ZipFile('disk.imz', 'w', zipfile.ZIP_DEFLATED, compresslevel=" +
                            std::to_string(level) + ") as z:\n    z.write('" + tool.path() + "', 'DISK.IMG')\n");
        const disk_image::ImageOpening zipped = open_zip(dir.read("disk.imz"));
        ASSERT_TRUE(zipped.ok()) << zipped.refusal;
        expect_same_files(*zipped.image, *raw.image, "");
    }
}

// Raw deflate streams from zlib with each of its strategies, so that
// stored, fixed-code and dynamic-code blocks all occur, inflated and
// compared with their source.
TEST(Inflate, ZlibsStreamsOfEveryStrategyInflateToTheirSource)
{
    REQUIRE_TOOL("python3");
    const test_support::TempDir dir;
    // The 300 bytes repeated near the end give a match at distance 300, longer than the 258 bytes
    // one match can copy. The noise is longer than the 32 KiB window, so the window has to slide.
    const std::string source = std::string(3, 'x') + fat_tools::pattern(100000, 5) + std::string(70000, 'r') +
                               fat_tools::pattern(300, 6) + fat_tools::pattern(300, 6) + "end";
    dir.write("source.bin", source);
    // These names and levels must stay the same as those in the script, since both sides build the
    // file names from them: Z_RLE at level 9 is "Z_RLE9".
    const std::vector<std::string> strategies{"Z_DEFAULT_STRATEGY", "Z_FILTERED", "Z_HUFFMAN_ONLY", "Z_RLE", "Z_FIXED"};
    const std::vector<int> levels{0, 1, 9};
    // The window size of -15 makes zlib write bare deflate data with a 32 KiB window, without the
    // header and checksum of its own format, as a zip member holds it.
    run_python(dir, "import zlib\n"
                    "source = open('source.bin', 'rb').read()\n"
                    "for strategy in ('Z_DEFAULT_STRATEGY', 'Z_FILTERED', 'Z_HUFFMAN_ONLY', 'Z_RLE', 'Z_FIXED'):\n"
                    "    for level in (0, 1, 9):\n"
                    "        c = zlib.compressobj(level, zlib.DEFLATED, -15, 9, getattr(zlib, strategy))\n"
                    "        open(strategy + str(level), 'wb').write(c.compress(source) + c.flush())\n");
    for (const std::string& strategy : strategies)
        for (const int level : levels) {
            const std::string packed = dir.read(strategy + std::to_string(level));
            std::vector<std::uint8_t> out;
            const std::string fault = disk_image::inflate(
                std::span(reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size()), source.size(), out);
            ASSERT_EQ(fault, "") << strategy << " " << level;
            // Compared inside EXPECT_TRUE, so a mismatch does not print two strings of 170606
            // bytes.
            EXPECT_TRUE(std::string(out.begin(), out.end()) == source) << strategy << " " << level;
        }
}

TEST(Inflate, StreamsThatDoNotComeToTheirSizeAreRefused)
{
    // A final stored block of the three bytes "abc".
    const std::string abc = std::string("\x01\x03\x00\xFC\xFF", 5) + "abc";
    // Returns the fault alone; the bytes inflated are dropped.
    const auto inflate = [](const std::string& packed, std::size_t size) {
        std::vector<std::uint8_t> out;
        return disk_image::inflate(std::span(reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size()),
                                   size, out);
    };
    // The first byte, 01h, sets the final bit and type 0. The length follows as 03h 00h and its
    // complement as FCh FFh, low byte first: 0003h and FFFCh.
    EXPECT_EQ(inflate(abc, 3), "");
    EXPECT_EQ(inflate(abc, 2), "it inflates past the size its entry gives");
    EXPECT_EQ(inflate(abc, 4), "it inflates to 3 bytes, not the 4 its entry gives");
    // Six bytes are the five of the header and the "a", so two of the three bytes promised are
    // missing.
    EXPECT_EQ(inflate(abc.substr(0, 6), 3), "it ends inside a block");
    // The complement reads FEFCh where FFFCh belongs to a length of 3.
    EXPECT_EQ(inflate(std::string("\x01\x03\x00\xFC\xFE", 5) + "abc", 3),
              "a stored block's length and its complement disagree");
    // 07h is three set bits: the final bit, then the two bits of the type, 11b or 3.
    EXPECT_EQ(inflate("\x07", 3), "a block is of the reserved type 3");
    EXPECT_EQ(inflate("", 0), "it ends before its last block");
}

TEST(Crc32, GivesTheCheckValueOfTheNineDigits)
{
    // This input is the customary check for CRC variants, and the value tells zip's CRC-32 from
    // others of the same width.
    disk_image::Crc32 crc;
    const std::string digits = "123456789";
    crc.add(std::span(reinterpret_cast<const std::uint8_t*>(digits.data()), digits.size()));
    EXPECT_EQ(crc.value(), 0xCBF43926u);
}

// The archive is a function, so it is built when its test runs and not while the table is set up.
// The description becomes the test's name, so two rows must still differ once their spaces are
// underscores.
struct RefusedZip {
    const char* what;
    std::function<std::string()> archive;
    std::string reason;
};

Member disk_member() { return zip_builder::stored("DISK.IMG", small_image()); }

// Changes a copy and leaves the other fields as they were, so a row can make the headers
// contradict the bytes in one point.
Member with(Member member, const std::function<void(Member&)>& change)
{
    change(member);
    return member;
}

// Counts from the end, where the record takes 22 bytes, so the archive must have no comment. Field
// 4 is the number of this disk, 8 the entries on it and 10 the entries in all. The row of the
// directory cut short sets both counts to 2, so that they agree with each other and only the
// directory falls short.
std::string with_end_field(std::string archive, std::size_t field, std::uint16_t value)
{
    archive.replace(archive.size() - 22 + field, 2, zip_builder::u16(value));
    return archive;
}

// Each reason is the whole text expected, so a change of wording in the reader has to be made here
// too. The row past the limit gives a size of 64 * 1048576 + 1 = 67108865, the smallest that is
// refused, over bytes that are no deflate data: the size has to be judged before inflating.
const RefusedZip kRefused[] = {
    {"two files", [] { return zip_builder::archive({zip_builder::stored("A.IMG", "a"), zip_builder::stored("B.IMG", "b")}); },
     "it holds 2 files (A.IMG, B.IMG); an image drive takes a zip of exactly one image"},
    {"six files",
     [] {
         // The reason names the first four files and counts the rest, so six give four names "and
         // 2 more".
         std::vector<Member> members;
         for (const char* name : {"A.IMG", "B.IMG", "C.IMG", "D.IMG", "E.IMG", "F.IMG"})
             members.push_back(zip_builder::stored(name, "x"));
         return zip_builder::archive(members);
     },
     "it holds 6 files (A.IMG, B.IMG, C.IMG, D.IMG and 2 more); an image drive takes a zip of exactly one image"},
    {"no file", [] { return zip_builder::archive({zip_builder::stored("EMPTY/", "")}); },
     "it holds no file; an image drive takes a zip of exactly one image"},
    {"an encrypted file", [] { return zip_builder::archive({with(disk_member(), [](Member& m) { m.flags = 1; })}); },
     "DISK.IMG is encrypted, which an image drive does not read"},
    {"another method", [] { return zip_builder::archive({with(disk_member(), [](Member& m) { m.method = 12; })}); },
     "DISK.IMG is packed by method 12, which an image drive does not read (it reads stored and deflated files)"},
    {"a wrong CRC", [] { return zip_builder::archive({with(disk_member(), [](Member& m) { m.crc ^= 1; })}); },
     "DISK.IMG's bytes have the CRC-32 " + [] {
         // This function is called at once, while the table is built. The text takes 28
         // characters, and the flipped lowest bit must match the change made to the member's CRC
         // in the same row.
         char text[64];
         std::snprintf(text, sizeof text, "%08Xh, not the %08Xh", zip_builder::crc32_of(small_image()),
                       zip_builder::crc32_of(small_image()) ^ 1);
         return std::string(text);
     }() + " the archive gives"},
    {"a size past the limit",
     [] { return zip_builder::archive({with(disk_member(), [](Member& m) { m.method = 8; m.size = (64u << 20) + 1; })}); },
     "DISK.IMG is 67108865 bytes long, more than the 64 MiB an image drive takes from a zip"},
    {"a stored file whose sizes differ",
     [] { return zip_builder::archive({with(disk_member(), [](Member& m) { m.size -= 1; })}); },
     "DISK.IMG is stored, yet its packed size and its size differ"},
    {"a deflated file of the reserved block type",
     [] { return zip_builder::archive({with(disk_member(), [](Member& m) { m.method = 8; m.packed = "\x07"; })}); },
     "DISK.IMG does not inflate: a block is of the reserved type 3"},
    {"an image inside that is refused",
     [] { return zip_builder::archive({zip_builder::stored("DISK.IMG", std::string(12345, '\0'))}); },
     "the image DISK.IMG in it is refused: its size, 12345 bytes, matches no floppy geometry and its boot sector "
     "holds no valid parameter block (it gives 0 bytes a sector)"},
    {"no end record", [] { return fat_tools::pattern(1000, 9); },
     "it is not a zip archive: it has no end-of-central-directory record"},
    {"ten bytes", [] { return std::string(10, 'P'); }, "it is 10 bytes long, too short to be a zip archive"},
    {"a zip64 end record", [] { return with_end_field(zip_builder::archive({disk_member()}), 10, 0xFFFF); },
     "it is a zip64 archive, which an image drive does not read"},
    {"several disks", [] { return with_end_field(zip_builder::archive({disk_member()}), 4, 1); },
     "it is spread over several disks, which an image drive does not read"},
    {"a central directory cut short",
     [] { return with_end_field(with_end_field(zip_builder::archive({disk_member()}), 8, 2), 10, 2); },
     "its central directory holds fewer entries than its end record gives"},
    {"a local header out of place",
     [] {
         std::string archive = zip_builder::archive({disk_member()});
         // The first member's local header starts at offset 0, so this spoils its signature, while
         // the central directory stays whole and still points there.
         archive[0] = 'X';
         return archive;
     },
     "DISK.IMG has no local header where the central directory says"},
};

class RefusedZips : public ::testing::TestWithParam<RefusedZip> {};

TEST_P(RefusedZips, AreRefusedWithTheirReason)
{
    const disk_image::ImageOpening opening = open_zip(GetParam().archive());
    EXPECT_FALSE(opening.ok());
    EXPECT_EQ(opening.refusal, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Zip, RefusedZips, ::testing::ValuesIn(kRefused),
                         [](const ::testing::TestParamInfo<RefusedZip>& param_info) {
                             // A test name may hold letters, digits and underscores, so "a wrong
                             // CRC" becomes "a_wrong_CRC".
                             std::string name = param_info.param.what;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(Containers, NamesEndingInImzOrZipAreZipsWhateverTheirCase)
{
    // Only the last extension decides, so "disk.zip.img" is raw, and a bare "zip" without a dot
    // has no extension at all.
    EXPECT_EQ(disk_image::container_of("disk.imz"), Container::zip);
    EXPECT_EQ(disk_image::container_of("/a/DISK.ZIP"), Container::zip);
    EXPECT_EQ(disk_image::container_of("disk.Zip"), Container::zip);
    EXPECT_EQ(disk_image::container_of("disk.img"), Container::raw);
    EXPECT_EQ(disk_image::container_of("zip"), Container::raw);
    EXPECT_EQ(disk_image::container_of("disk.zip.img"), Container::raw);
}

}  // namespace
