// DOS's rules over a disk held in memory behind the host's file face: what
// the file table decides, whatever stands behind a drive.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>

#include "platform/dos/files.h"
#include "platform/dos/read_cache.h"
#include "platform/host/files/run_files.h"
#include "tests/support/memory_file_system.h"

namespace {

// A full quota, where the host's C run-time knows quotas (Windows' does not).
#ifdef EDQUOT
constexpr int kQuotaFull = EDQUOT;
#else
constexpr int kQuotaFull = ENOSPC;
#endif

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
    const auto created = other.files.create("D:\\in.wav");
    ASSERT_TRUE(created.ok());
    EXPECT_EQ(other.files.write(created.value(), "new", 3).value(), 3u);
    EXPECT_EQ(disk.bytes_of("/disk/IN.WAV"), "new");
}

// A create over a file that is there holds it at once (no other program
// takes it) but empties it only where the program first needs it empty:
// a program that never writes it, asks its size or reads it leaves it as
// it was; new files are there at once.
TEST_F(MemoryDiskTest, ACreatedFileIsEmptiedOnlyWhenFirstUsed)
{
    const struct {
        const char* use;
        std::function<void(dos::FileTable&, dos::Handle)> use_it;  // null: closed unused
        std::string after;
    } uses[] = {
        {"closed unused", nullptr, "old bytes"},
        {"positioned from its start", [](dos::FileTable& f, dos::Handle h) { f.seek(h, 4, dos::SeekOrigin::start); },
         "old bytes"},
        {"written", [](dos::FileTable& f, dos::Handle h) { EXPECT_EQ(f.write(h, "new", 3).value(), 3u); }, "new"},
        {"written with nothing", [](dos::FileTable& f, dos::Handle h) { EXPECT_EQ(f.write(h, "", 0).value(), 0u); },
         ""},
        {"sized", [](dos::FileTable& f, dos::Handle h) { EXPECT_EQ(f.size(h).value(), 0u); }, ""},
        {"positioned from its end",
         [](dos::FileTable& f, dos::Handle h) { EXPECT_EQ(f.seek(h, 0, dos::SeekOrigin::end).value(), 0u); }, ""},
        {"read", [](dos::FileTable& f, dos::Handle h) {
             char byte = 0;
             EXPECT_EQ(f.read(h, &byte, 1).value(), 0u);
         }, ""},
        {"opened again", [](dos::FileTable& f, dos::Handle) {
             const auto again = f.open("D:\\KEEP.BIN", dos::Access::read);
             ASSERT_TRUE(again.ok());
             EXPECT_EQ(f.size(again.value()).value(), 0u);
         }, ""},
    };
    for (const auto& use : uses) {
        SCOPED_TRACE(use.use);
        test_support::MemoryFileSystem files;
        files.add_folder("/disk");
        files.add_file("/disk/KEEP.BIN", "old bytes");
        Program program(files);
        Program other(files);
        const auto created = program.files.create("D:\\KEEP.BIN");
        ASSERT_TRUE(created.ok());
        EXPECT_EQ(other.files.create("D:\\KEEP.BIN").error(), dos::kAccessDenied) << "held from the create on";
        if (use.use_it)
            use.use_it(program.files, created.value());
        program.files.close_all();
        EXPECT_EQ(files.bytes_of("/disk/KEEP.BIN"), use.after);
    }
    Program program(disk);
    ASSERT_TRUE(program.files.create("D:\\NEW.BIN").ok());
    EXPECT_EQ(disk.bytes_of("/disk/NEW.BIN"), "");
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

// A full quota and a host limit on file sizes are a full disk too.
TEST_F(MemoryDiskTest, EveryKindOfFullDiskGivesAShortWrite)
{
    for (const int host_errno : {ENOSPC, kQuotaFull, EFBIG}) {
        SCOPED_TRACE(host_errno);
        test_support::MemoryFileSystem files;
        files.add_folder("/disk");
        Program program(files);
        const auto out = program.files.create("D:\\OUT.BIN");
        ASSERT_TRUE(out.ok());
        files.fail_writes_with(host_errno);
        const auto written = program.files.write(out.value(), "bytes", 5);
        ASSERT_TRUE(written.ok());
        EXPECT_EQ(written.value(), 0u);
    }
}

// A full disk met where gathered writes go to the host is a full disk to
// the program, as one met at a write: the handle's next write comes back
// short, storing nothing, and what it writes after that follows the bytes
// the disk took. Other calls meanwhile do not fail for it.
TEST_F(MemoryDiskTest, AFullDiskAtAWriteOutGivesTheNextWriteShort)
{
    // Past the end of the file's first block, which the next write sends
    // out.
    const std::string gathered = std::string(60000, 'a') + std::string(60000, 'b') + std::string(20000, 'd');
    const struct {
        const char* what;
        std::function<void(test_support::MemoryFileSystem&)> fill;
        bool at_size_query;  // else at the next write
        std::size_t taken;   // of the gathered bytes
    } cases[] = {
        {"ENOSPC at a write", [](test_support::MemoryFileSystem& d) { d.set_capacity(100000); }, false, 100000},
        {"ENOSPC at a size query", [](test_support::MemoryFileSystem& d) { d.set_capacity(100000); }, true, 100000},
        {"EDQUOT", [](test_support::MemoryFileSystem& d) { d.fail_writes_with(kQuotaFull); }, false, 0},
        {"EFBIG", [](test_support::MemoryFileSystem& d) { d.fail_writes_with(EFBIG); }, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::MemoryFileSystem files;
        files.add_folder("/disk");
        files.keep_reservations();
        Program program(files);
        const auto out = program.files.create("D:\\OUT.BIN");
        ASSERT_TRUE(out.ok());
        const dos::Handle h = out.value();
        ASSERT_EQ(program.files.write(h, gathered.data(), 60000).value(), 60000u);
        ASSERT_EQ(program.files.write(h, gathered.data() + 60000, 60000).value(), 60000u);
        ASSERT_EQ(program.files.write(h, gathered.data() + 120000, 20000).value(), 20000u);
        EXPECT_EQ(files.bytes_of("/disk/OUT.BIN"), "") << "gathered";
        c.fill(files);
        if (c.at_size_query) {
            EXPECT_EQ(program.files.size(h).value(), c.taken);
        }
        const std::string more(60000, 'c');
        const auto short_write = program.files.write(h, more.data(), 60000);
        ASSERT_TRUE(short_write.ok());
        EXPECT_EQ(short_write.value(), 0u);
        EXPECT_EQ(program.files.seek(h, 0, dos::SeekOrigin::current).value(), c.taken);

        files.set_capacity(UINT64_MAX);
        files.fail_writes_with(0);
        EXPECT_EQ(program.files.write(h, "after", 5).value(), 5u);
        EXPECT_TRUE(program.files.close(h).ok());
        EXPECT_EQ(files.bytes_of("/disk/OUT.BIN"), gathered.substr(0, c.taken) + "after");
    }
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
