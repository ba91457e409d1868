/*
 * Runs the DOS file table against real files in a temporary folder that stands for D:. A path is
 * resolved by the drives, and open() or create() then gives the handle that seek, read, write and
 * size work on until close(). Sharing rules, holds taken by the host, a budget of free bytes and a
 * block cache all shape the results. Several tests change files through host calls such as link,
 * chmod and truncate, then compare the DOS result with what lies on the disk.
 */
#include "platform/dos/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/read_cache.h"
#include "platform/host/files/linux_file_system.h"
#include "platform/host/files/run_files.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::TempDir;

// Gives each test a fresh folder, drive table, disk budget and file table. Without an argument
// there is no budget of free bytes; a derived fixture passes a number to set one.
class FilesTest : public ::testing::Test {
protected:
    explicit FilesTest(std::optional<std::uint64_t> free_bytes = std::nullopt)
        : drives(folders(), host::host_file_system()), disk(free_bytes), files(drives, disk, run_files)
    {
    }
    // Runs while the members are still being initialised, so it may use only dir, which is built
    // by then.
    std::array<std::optional<std::string>, 26> folders()
    {
        std::array<std::optional<std::string>, 26> f;
        f['D' - 'A'] = dir.path();
        return f;
    }

    // The order of declaration matters: drives is built from dir's path, and files is built on
    // drives, disk and run_files. Moving dir below drives would make folders() read an object not
    // yet constructed.
    TempDir dir;
    dos::Drives drives;
    dos::DiskSpace disk;
    host::RunFiles run_files;
    dos::FileTable files;
};

TEST_F(FilesTest, NoPathToAFileHeldWithWritingDeniedCanCreateIt)
{
    dir.write("in.wav", "input bytes");
    // The hard link and the symbolic link reach the same file under other names, so comparing path
    // text would not find that it is held.
    ASSERT_EQ(link(dir.file("in.wav").c_str(), dir.file("hard.wav").c_str()), 0);
    ASSERT_EQ(symlink(dir.file("in.wav").c_str(), dir.file("soft.wav").c_str()), 0);
    const auto input = files.open("D:\\in.wav", dos::Access::read, dos::Share::deny_write);
    ASSERT_TRUE(input.ok());

    for (const char* name : {"D:\\in.wav", "D:\\IN.WAV", "D:.\\in.wav", "D:\\hard.wav", "D:\\soft.wav"}) {
        EXPECT_EQ(files.create(name).error(), dos::kAccessDenied) << name;
        EXPECT_EQ(files.open(name, dos::Access::write).error(), dos::kAccessDenied) << name;
    }
    // Deleting a held file is a sharing violation, while creating over it is access denied.
    EXPECT_EQ(files.remove("D:\\hard.wav").error(), dos::kSharingViolation);
    EXPECT_EQ(dir.read("in.wav"), "input bytes");
    ASSERT_TRUE(files.close(input.value()).ok());
    EXPECT_TRUE(files.open("D:\\in.wav", dos::Access::write).ok()) << "free for writing again once closed";
    EXPECT_EQ(files.create("D:\\in.wav").error(), dos::kAccessDenied) << "but never emptied: it was read";
}

TEST_F(FilesTest, ErrorsCarryDosNumbers)
{
    dir.write("ro.ub", "old");
    // Mode 0444 takes write permission from an existing file, and 0555 takes it from a folder, so
    // the two denied creates fail for different reasons: one cannot empty a file, the other cannot
    // add a name.
    chmod(dir.file("ro.ub").c_str(), 0444);
    mkdir(dir.file("locked").c_str(), 0555);

    EXPECT_EQ(files.open("D:\\none.snd", dos::Access::read).error(), dos::kFileNotFound);
    EXPECT_EQ(files.open("D:\\nodir\\x.snd", dos::Access::read).error(), dos::kPathNotFound);
    EXPECT_EQ(files.create("D:\\nodir\\x.sam").error(), dos::kPathNotFound);
    EXPECT_EQ(files.create("D:\\ro.ub").error(), dos::kAccessDenied);
    EXPECT_EQ(files.create("D:\\locked\\x.sam").error(), dos::kAccessDenied);
    EXPECT_EQ(files.create("Q:\\x.sam").error(), dos::kInvalidDrive);
    // The refused create must fail before it empties the file.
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
    // From position 8 of a 10-byte file only 2 bytes remain, so a read of 4 comes back short
    // without an error.
    EXPECT_EQ(files.seek(h, 8, dos::SeekOrigin::start).value(), 8u);
    EXPECT_EQ(files.read(h, buffer, 4).value(), 2u);
}

class LimitedDiskTest : public FilesTest {
protected:
    // The files may grow by 10 bytes in all.
    LimitedDiskTest() : FilesTest(10) {}
};

TEST_F(LimitedDiskTest, WritesComeBackShortWhenTheFilesWouldGrowPastTheFreeSpace)
{
    const dos::Handle h = files.create("D:\\out.sam").value();
    std::size_t transferred = 0;
    files.on_transfer().listen([&](std::size_t bytes) { transferred += bytes; });

    // The first 6 bytes leave 4 free. Writing 6 over them costs nothing, the next 6 are cut to the
    // 4 that fit, and the last write stores 0 bytes, still as a success and not an error.
    EXPECT_EQ(files.write(h, "abcdef", 6).value(), 6u);
    EXPECT_EQ(files.seek(h, 0, dos::SeekOrigin::start).value(), 0u);
    EXPECT_EQ(files.write(h, "ABCDEF", 6).value(), 6u) << "overwriting does not grow the file";
    EXPECT_EQ(files.write(h, "ghijkl", 6).value(), 4u);
    EXPECT_EQ(files.write(h, "m", 1).value(), 0u);
    EXPECT_EQ(disk.free_bytes(), 0u);
    // The listener hears what was really moved, 6 + 6 + 4 + 0, so overwritten bytes count here
    // although they use no free space.
    EXPECT_EQ(transferred, 16u);
    ASSERT_TRUE(files.close(h).ok());
    EXPECT_EQ(dir.read("out.sam"), "ABCDEFghij");
}

}  // namespace

namespace {

TEST_F(FilesTest, AFileGrowsToFourGiBLessOneByteAndNoFurther)
{
    const dos::Handle h = files.create("D:\\big.wav").value();
    // A start-relative position is unsigned: FFFFFFF0h is 16 bytes short of 4 GiB.
    ASSERT_EQ(files.seek(h, static_cast<std::int32_t>(0xFFFFFFF0u), dos::SeekOrigin::start).value(), 0xFFFFFFF0u);
    // From FFFFFFF0h, 15 bytes bring the size to FFFFFFFFh, the largest that 32 bits can hold, so
    // the last 4 of the 19 are not taken.
    EXPECT_EQ(files.write(h, "0123456789abcdefXYZ", 19).value(), 15u) << "a full disk at 4 GiB - 1";
    EXPECT_EQ(files.write(h, "Z", 1).value(), 0u);
    EXPECT_EQ(files.size(h).value(), 0xFFFFFFFFu);
    ASSERT_TRUE(files.close(h).ok());
}

TEST_F(FilesTest, ReadsAreServedFromLargeBlocksThatFollowSeeksAndWrites)
{
    // Three cache blocks and a bit, each byte telling its position.
    std::string bytes(3 * dos::ReadCache::kBlockBytes + 100, '\0');
    // i * 7 alone repeats every 256 bytes, so a read from the wrong place could look right. Adding
    // i / 251 shifts the pattern: byte 0 is 0, but byte 256 is 1.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    dir.write("a.wav", bytes);
    const dos::Handle in = files.open("D:\\a.wav", dos::Access::read).value();
    // Seeks, reads and returns just the bytes that arrived, so a short read shows as a shorter
    // string and the end of the file as an empty one. The cast is needed because seek takes a
    // signed offset, though a position from the start is unsigned.
    const auto read_at = [&](std::uint32_t position, std::uint16_t count) {
        EXPECT_EQ(files.seek(in, static_cast<std::int32_t>(position), dos::SeekOrigin::start).value(), position);
        std::string got(count, '\0');
        const auto n = files.read(in, got.data(), count);
        EXPECT_TRUE(n.ok());
        got.resize(n.ok() ? n.value() : 0);
        return got;
    };
    const std::uint32_t block = dos::ReadCache::kBlockBytes;
    EXPECT_EQ(read_at(10, 1000), bytes.substr(10, 1000));
    // Takes 500 bytes from each side of the boundary, so one read must join two blocks.
    EXPECT_EQ(read_at(block - 500, 1000), bytes.substr(block - 500, 1000)) << "across a block's end";
    EXPECT_EQ(read_at(20, 30), bytes.substr(20, 30)) << "back to an earlier block";
    // The file is 3 blocks and 100 bytes long, so 50 of the 1000 bytes asked for are left.
    EXPECT_EQ(read_at(3 * block + 50, 1000), bytes.substr(3 * block + 50)) << "the file's end";
    EXPECT_EQ(read_at(3 * block + 100, 10), "") << "at the file's end, inside the page that it ends in";
    EXPECT_EQ(read_at(3 * block + 4000, 10), "") << "past the file's end";

    const dos::Handle out = files.open("D:\\a.wav", dos::Access::write).value();
    ASSERT_EQ(files.seek(out, 20, dos::SeekOrigin::start).value(), 20u);
    ASSERT_EQ(files.write(out, "new", 3).value(), 3u);
    // These bytes were already read through the first handle, so a stale block would return the
    // old ones.
    EXPECT_EQ(read_at(20, 3), "new") << "a write through another handle drops what was kept";
    ASSERT_TRUE(files.close(out).ok());
    ASSERT_TRUE(files.close(in).ok());
}

TEST_F(FilesTest, AFileCutShortWhileOpenFailsTheReadThatMeetsTheCut)
{
    dir.write("a.wav", std::string(2 * dos::ReadCache::kBlockBytes, 'x'));
    const dos::Handle in = files.open("D:\\a.wav", dos::Access::read, dos::Share::deny_write).value();
    std::string buffer(1000, '\0');
    ASSERT_EQ(files.read(in, buffer.data(), 1000).value(), 1000u);
    // Leaves 10 bytes where the open file had a whole second block. Returning those 10 would look
    // like an ordinary end of file, so the read has to fail instead.
    ASSERT_EQ(truncate(dir.file("a.wav").c_str(), dos::ReadCache::kBlockBytes + 10), 0);
    ASSERT_EQ(files.seek(in, static_cast<std::int32_t>(dos::ReadCache::kBlockBytes), dos::SeekOrigin::start).value(),
              dos::ReadCache::kBlockBytes);
    EXPECT_EQ(files.read(in, buffer.data(), 1000).error(), dos::kReadFault);
}

TEST_F(FilesTest, OnlyDiskFilesAndCharacterDevicesOpen)
{
    // Opening a FIFO normally blocks until its other end is opened, so a plain host open would
    // hang the test here.
    ASSERT_EQ(mkfifo(dir.file("f.wav").c_str(), 0644), 0);
    ASSERT_EQ(symlink(dir.file("f.wav").c_str(), dir.file("link.wav").c_str()), 0);
    EXPECT_EQ(files.open("D:\\f.wav", dos::Access::read).error(), dos::kAccessDenied) << "and without waiting";
    EXPECT_EQ(files.create("D:\\f.wav").error(), dos::kAccessDenied) << "and without waiting";
    EXPECT_EQ(files.remove("D:\\f.wav").error(), dos::kAccessDenied);
    EXPECT_EQ(files.remove("D:\\link.wav").error(), dos::kAccessDenied) << "a link that leads to no file";
    struct stat st {};
    // lstat does not follow links, so this shows that the FIFO itself is still there after the
    // refused create and remove.
    EXPECT_TRUE(lstat(dir.file("f.wav").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
    // A path ending in a backslash names no file, so it gives path not found, and the create must
    // not leave a file named "new" behind.
    EXPECT_EQ(files.open("D:\\", dos::Access::read).error(), dos::kPathNotFound);
    EXPECT_EQ(files.create("D:\\new\\").error(), dos::kPathNotFound);
    EXPECT_FALSE(dir.exists("new"));

    const dos::Handle zero = files.open("/dev/zero", dos::Access::read).value();
    // Starts as ones, so that the zeros can only have come from the read.
    char buffer[4] = {1, 1, 1, 1};
    EXPECT_EQ(files.read(zero, buffer, 4).value(), 4u);
    EXPECT_EQ(std::string(buffer, 4), std::string(4, '\0'));
    EXPECT_TRUE(files.close(zero).ok());
}

// The host's own outputs and its input are files of the run that a
// program's handles cannot take: neither read nor created nor deleted
// while the host writes them, neither written nor created while it reads.
TEST_F(FilesTest, FilesTheHostHoldsAreOutOfTheProgramsReach)
{
    dir.write("out.wav", "played");
    dir.write("in.wav", "heard");
    struct stat out {};
    struct stat in {};
    // The holds are made from the files' host status, not from their names.
    ASSERT_EQ(stat(dir.file("out.wav").c_str(), &out), 0);
    ASSERT_EQ(stat(dir.file("in.wav").c_str(), &in), 0);
    // As the results below show, {true, true} shuts the program out of reading and writing, while
    // {false, true} still lets it read.
    const auto output = run_files.hold(host::status_of(out), host::FileHolder::dac_output, {true, true});
    const auto input = run_files.hold(host::status_of(in), host::FileHolder::dac_input, {false, true});

    EXPECT_EQ(files.open("D:\\out.wav", dos::Access::read).error(), dos::kSharingViolation);
    EXPECT_EQ(files.create("D:\\out.wav").error(), dos::kAccessDenied);
    EXPECT_EQ(files.remove("D:\\out.wav").error(), dos::kSharingViolation);
    EXPECT_EQ(files.open("D:\\in.wav", dos::Access::write).error(), dos::kAccessDenied);
    EXPECT_EQ(files.create("D:\\in.wav").error(), dos::kAccessDenied);
    const auto reader = files.open("D:\\in.wav", dos::Access::read);
    EXPECT_TRUE(reader.ok()) << "what the DAC hears, the program may read too";
    EXPECT_EQ(dir.read("out.wav"), "played");
    EXPECT_EQ(dir.read("in.wav"), "heard");

    // A hold lasts until the value that hold() returned is given back here.
    run_files.release(output);
    run_files.release(input);
    EXPECT_TRUE(files.open("D:\\out.wav", dos::Access::read).ok()) << "free once the host lets it go";
    EXPECT_EQ(files.create("D:\\in.wav").error(), dos::kAccessDenied) << "but what was read is never emptied";
}

}  // namespace
