// The host's file face on Linux: what it says of paths, what it deletes,
// and its locks between open files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/host/files/file_system.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::TempDir;

TEST(HostFiles, TheFolderOfAPathIsAllBeforeItsLastSlash)
{
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {{"a.wav", "."}, {"/a.wav", "/"}, {"d/a.wav", "d"}, {"/d/e/a.wav", "/d/e"}, {"d/", "d"}};
    for (const auto& c : cases)
        EXPECT_EQ(host::folder_of(c.path), c.folder) << c.path;
}

// Every path to one file tells the same identity; a file without any write
// permission bit says so; a link is one to link_status alone.
TEST(HostFiles, StatusTellsKindIdentityAndWriteBits)
{
    TempDir dir;
    host::FileSystem& files = host::host_file_system();
    dir.write("f.wav", "12345");
    ASSERT_EQ(link(dir.file("f.wav").c_str(), dir.file("hard.wav").c_str()), 0);
    ASSERT_EQ(symlink(dir.file("f.wav").c_str(), dir.file("soft.wav").c_str()), 0);
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);

    const host::FileStatus file = files.status(dir.file("f.wav")).value();
    EXPECT_EQ(file.kind, host::FileKind::regular);
    EXPECT_EQ(file.size_bytes, 5u);
    EXPECT_TRUE(file.has_write_bits);
    EXPECT_EQ(files.status(dir.file("hard.wav")).value().identity, file.identity);
    EXPECT_EQ(files.status(dir.file("soft.wav")).value().identity, file.identity);
    EXPECT_EQ(files.link_status(dir.file("soft.wav")).value().kind, host::FileKind::symbolic_link);
    EXPECT_EQ(files.status(dir.path()).value().kind, host::FileKind::folder);
    EXPECT_EQ(files.status(dir.file("fifo")).value().kind, host::FileKind::fifo);
    EXPECT_EQ(files.status(dir.file("none")).error_number(), ENOENT);

    ASSERT_EQ(chmod(dir.file("f.wav").c_str(), 0444), 0);
    EXPECT_FALSE(files.status(dir.file("f.wav")).value().has_write_bits);
}

// Only a regular file, or a link that leads to one or nowhere, is deleted.
TEST(HostFiles, RemoveDeletesOnlyFilesAndLinks)
{
    TempDir dir;
    host::FileSystem& files = host::host_file_system();
    dir.write("f.wav", "x");
    ASSERT_EQ(symlink(dir.file("gone").c_str(), dir.file("dangling").c_str()), 0);
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
    ASSERT_EQ(symlink(dir.file("fifo").c_str(), dir.file("to_fifo").c_str()), 0);
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);

    EXPECT_TRUE(files.remove(dir.file("f.wav")).ok());
    EXPECT_TRUE(files.remove(dir.file("dangling")).ok());
    for (const char* kept : {"fifo", "to_fifo", "sub"}) {
        EXPECT_EQ(files.remove(dir.file(kept)).error_number(), EPERM) << kept;
        EXPECT_TRUE(files.link_status(dir.file(kept)).ok()) << kept;
    }
    EXPECT_FALSE(dir.exists("f.wav"));
    EXPECT_FALSE(files.link_status(dir.file("dangling")).ok());
}

// Positional reads come back short only at the end; a lock that another
// open file holds is refused without waiting, and free again once closed.
TEST(HostFiles, FilesReadAtPositionsAndLockAgainstEachOther)
{
    TempDir dir;
    host::FileSystem& files = host::host_file_system();
    auto writer = std::move(files.open(dir.file("f.bin"), {host::FileAccess::read_write, true, false}).value());
    ASSERT_TRUE(writer->write_at("abcdef", 6, 2).ok());
    char bytes[16] = {};
    EXPECT_EQ(writer->read_at(bytes, sizeof bytes, 4).value(), 4u);
    EXPECT_EQ(std::string(bytes, 4), "cdef");
    EXPECT_EQ(writer->status().value().size_bytes, 8u);

    auto reader = std::move(files.open(dir.file("f.bin"), {}).value());
    ASSERT_TRUE(writer->try_lock(host::FileLock::exclusive));
    EXPECT_FALSE(reader->try_lock(host::FileLock::shared));
    ASSERT_TRUE(writer->close().ok());
    EXPECT_TRUE(reader->try_lock(host::FileLock::shared));
}

}  // namespace
