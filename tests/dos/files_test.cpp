#include "platform/dos/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

namespace {

using test_support::TempDir;

class FilesTest : public ::testing::Test {
protected:
    explicit FilesTest(std::optional<std::uint64_t> free_bytes = std::nullopt)
        : drives(folders()), disk(free_bytes), files(drives, disk)
    {
    }
    std::array<std::optional<std::string>, 26> folders()
    {
        std::array<std::optional<std::string>, 26> f;
        f['D' - 'A'] = dir.path();
        return f;
    }

    TempDir dir;
    dos::Drives drives;
    dos::DiskSpace disk;
    dos::FileTable files;
};

TEST_F(FilesTest, NoPathToAFileHeldWithWritingDeniedCanCreateIt)
{
    dir.write("in.wav", "input bytes");
    ASSERT_EQ(link(dir.file("in.wav").c_str(), dir.file("hard.wav").c_str()), 0);
    ASSERT_EQ(symlink(dir.file("in.wav").c_str(), dir.file("soft.wav").c_str()), 0);
    const auto input = files.open("D:\\in.wav", dos::Access::read, dos::Share::deny_write);
    ASSERT_TRUE(input.ok());

    for (const char* name : {"D:\\in.wav", "D:\\IN.WAV", "D:.\\in.wav", "D:\\hard.wav", "D:\\soft.wav"}) {
        EXPECT_EQ(files.create(name).error(), dos::kAccessDenied) << name;
        EXPECT_EQ(files.open(name, dos::Access::write).error(), dos::kAccessDenied) << name;
    }
    EXPECT_EQ(files.remove("D:\\hard.wav").error(), dos::kSharingViolation);
    EXPECT_EQ(dir.read("in.wav"), "input bytes");
    ASSERT_TRUE(files.close(input.value()).ok());
    EXPECT_TRUE(files.create("D:\\in.wav").ok()) << "free again once closed";
}

TEST_F(FilesTest, ErrorsCarryDosNumbers)
{
    dir.write("ro.ub", "old");
    chmod(dir.file("ro.ub").c_str(), 0444);
    mkdir(dir.file("locked").c_str(), 0555);

    EXPECT_EQ(files.open("D:\\none.snd", dos::Access::read).error(), dos::kFileNotFound);
    EXPECT_EQ(files.open("D:\\nodir\\x.snd", dos::Access::read).error(), dos::kPathNotFound);
    EXPECT_EQ(files.create("D:\\nodir\\x.sam").error(), dos::kPathNotFound);
    EXPECT_EQ(files.create("D:\\ro.ub").error(), dos::kAccessDenied);
    EXPECT_EQ(files.create("D:\\locked\\x.sam").error(), dos::kAccessDenied);
    EXPECT_EQ(files.create("Q:\\x.sam").error(), dos::kInvalidDrive);
    EXPECT_EQ(dir.read("ro.ub"), "old");
}

TEST_F(FilesTest, SeekBeyondTheEndIsAllowedAndTheNextReadIsEmpty)
{
    dir.write("a.snd", "0123456789");
    const dos::Handle h = files.open("D:\\a.snd", dos::Access::read).value();
    EXPECT_EQ(files.size(h).value(), 10u);
    EXPECT_EQ(files.seek(h, 100, dos::SeekOrigin::start).value(), 100u);
    char buffer[4];
    EXPECT_EQ(files.read(h, buffer, 4).value(), 0u);
    EXPECT_EQ(files.seek(h, 8, dos::SeekOrigin::start).value(), 8u);
    EXPECT_EQ(files.read(h, buffer, 4).value(), 2u);
}

class LimitedDiskTest : public FilesTest {
protected:
    LimitedDiskTest() : FilesTest(10) {}
};

TEST_F(LimitedDiskTest, WritesComeBackShortWhenTheFilesWouldGrowPastTheFreeSpace)
{
    const dos::Handle h = files.create("D:\\out.sam").value();
    std::size_t transferred = 0;
    files.on_transfer([&](std::size_t bytes) { transferred += bytes; });

    EXPECT_EQ(files.write(h, "abcdef", 6).value(), 6u);
    EXPECT_EQ(files.seek(h, 0, dos::SeekOrigin::start).value(), 0u);
    EXPECT_EQ(files.write(h, "ABCDEF", 6).value(), 6u) << "overwriting does not grow the file";
    EXPECT_EQ(files.write(h, "ghijkl", 6).value(), 4u);
    EXPECT_EQ(files.write(h, "m", 1).value(), 0u);
    EXPECT_EQ(disk.free_bytes(), 0u);
    EXPECT_EQ(transferred, 16u);
    ASSERT_TRUE(files.close(h).ok());
    EXPECT_EQ(dir.read("out.sam"), "ABCDEFghij");
}

}  // namespace
