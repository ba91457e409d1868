// DOS's rules over a disk held in memory behind the host's file face: what
// the file table decides, whatever stands behind a drive.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/dos/files.h"
#include "platform/dos/read_cache.h"
#include "platform/host/files/run_files.h"
#include "tests/support/memory_file_system.h"

namespace {

// One program's DOS on the disk: its drive D: is the disk's /disk.
struct Program {
    explicit Program(test_support::MemoryFileSystem& disk_files)
        : drives(d_drive(), disk_files), disk(std::nullopt), files(drives, disk, run_files)
    {
    }
    static std::array<std::optional<std::string>, 26> d_drive()
    {
        std::array<std::optional<std::string>, 26> folders;
        folders['D' - 'A'] = "/disk";
        return folders;
    }

    dos::Drives drives;
    dos::DiskSpace disk;
    host::RunFiles run_files;
    dos::FileTable files;
};

class MemoryDiskTest : public ::testing::Test {
protected:
    MemoryDiskTest() { disk.add_folder("/disk"); }

    test_support::MemoryFileSystem disk;
};

// A file held with writing denied is emptied by nobody: neither by the
// program that holds it nor by another program on the same disk, whose
// create meets the host lock; once it is let go, the other program has it.
TEST_F(MemoryDiskTest, AFileHeldWithWritingDeniedIsCreatedByNoProgram)
{
    disk.add_file("/disk/IN.WAV", "input");
    Program reader(disk);
    Program other(disk);
    const auto input = reader.files.open("D:\\in.wav", dos::Access::read, dos::Share::deny_write);
    ASSERT_TRUE(input.ok());

    EXPECT_EQ(reader.files.create("D:\\IN.WAV").error(), dos::kAccessDenied);
    EXPECT_EQ(other.files.create("D:\\in.wav").error(), dos::kAccessDenied);
    EXPECT_EQ(other.files.open("D:\\in.wav", dos::Access::write).error(), dos::kAccessDenied);
    EXPECT_EQ(disk.bytes_of("/disk/IN.WAV"), "input");

    ASSERT_TRUE(reader.files.close(input.value()).ok());
    EXPECT_TRUE(other.files.create("D:\\in.wav").ok());
    EXPECT_EQ(disk.bytes_of("/disk/IN.WAV"), "");
}

// A missing file in a folder that is there is "file not found"; a missing
// folder on the way is "path not found", for every call that takes a path.
TEST_F(MemoryDiskTest, AMissingFolderIsPathNotFoundAndAMissingFileFileNotFound)
{
    Program program(disk);
    EXPECT_EQ(program.files.open("D:\\none.snd", dos::Access::read).error(), dos::kFileNotFound);
    EXPECT_EQ(program.files.remove("D:\\none.snd").error(), dos::kFileNotFound);
    EXPECT_EQ(program.files.open("D:\\nodir\\x.snd", dos::Access::read).error(), dos::kPathNotFound);
    EXPECT_EQ(program.files.create("D:\\nodir\\x.sam").error(), dos::kPathNotFound);
    EXPECT_EQ(program.files.remove("D:\\nodir\\x.sam").error(), dos::kPathNotFound);
    EXPECT_FALSE(disk.bytes_of("/disk/nodir/x.sam"));
}

// Names are found whatever their case, through the folder's listing; a new
// name keeps the case typed, in the folder as it is spelled on the disk.
TEST_F(MemoryDiskTest, NamesAreFoundWhateverTheirCase)
{
    disk.add_folder("/disk/Sounds");
    disk.add_file("/disk/Sounds/PIANO.SND", "notes");
    Program program(disk);
    const auto piano = program.files.open("D:\\SOUNDS\\piano.snd", dos::Access::read);
    ASSERT_TRUE(piano.ok());
    char bytes[5] = {};
    EXPECT_EQ(program.files.read(piano.value(), bytes, sizeof bytes).value(), 5u);
    EXPECT_EQ(std::string(bytes, 5), "notes");
    ASSERT_TRUE(program.files.create("D:\\sounds\\New.Snd").ok());
    EXPECT_EQ(disk.bytes_of("/disk/Sounds/New.Snd"), "");
}

// A file that another program cuts while it is read is not taken for one
// that ends there: the read that meets the missing bytes is a read fault.
TEST_F(MemoryDiskTest, AReadThatMeetsAFileCutShortIsAReadFault)
{
    const std::uint32_t block = dos::ReadCache::kBlockBytes;
    disk.add_file("/disk/LONG.WAV", std::string(2 * block, 'x'));
    Program program(disk);
    const auto in = program.files.open("D:\\LONG.WAV", dos::Access::read);
    ASSERT_TRUE(in.ok());
    char bytes[100];
    ASSERT_EQ(program.files.read(in.value(), bytes, sizeof bytes).value(), 100u);

    disk.cut("/disk/LONG.WAV", block + 10);
    ASSERT_TRUE(program.files.seek(in.value(), static_cast<std::int32_t>(block), dos::SeekOrigin::start).ok());
    EXPECT_EQ(program.files.read(in.value(), bytes, sizeof bytes).error(), dos::kReadFault);
}

// A disk that fills up takes what fits: the write comes back short, as on a
// full DOS disk, and the next one writes nothing, without an error.
TEST_F(MemoryDiskTest, AFullDiskGivesAShortWrite)
{
    disk.add_file("/disk/OLD.BIN", std::string(50, 'o'));
    disk.set_capacity(60);
    Program program(disk);
    const auto out = program.files.create("D:\\OUT.BIN");
    ASSERT_TRUE(out.ok());
    const std::string bytes(100, 'n');
    EXPECT_EQ(program.files.write(out.value(), bytes.data(), 100).value(), 10u);
    EXPECT_EQ(program.files.write(out.value(), bytes.data(), 100).value(), 0u);
    EXPECT_EQ(disk.bytes_of("/disk/OUT.BIN"), std::string(10, 'n'));
}

// A medium that takes no writes (a disk image) is write-protected to DOS:
// its files read, and nothing creates, writes or deletes one.
TEST_F(MemoryDiskTest, AMediumThatTakesNoWritesIsWriteProtected)
{
    disk.add_file("/disk/SONG.SND", "song");
    disk.make_read_only();
    Program program(disk);
    EXPECT_TRUE(program.files.open("D:\\SONG.SND", dos::Access::read).ok());
    EXPECT_EQ(program.files.open("D:\\SONG.SND", dos::Access::write).error(), dos::kWriteProtected);
    EXPECT_EQ(program.files.create("D:\\SONG.SND").error(), dos::kWriteProtected);
    EXPECT_EQ(program.files.create("D:\\NEW.SND").error(), dos::kWriteProtected);
    EXPECT_EQ(program.files.remove("D:\\SONG.SND").error(), dos::kWriteProtected);
    EXPECT_EQ(disk.bytes_of("/disk/SONG.SND"), "song");
}

}  // namespace
