// The disk cache of files open for writing, through the file table: what a
// program writes reaches the host at each point where the file is looked at
// again, reserved space goes back, and a host error of a write-out is the
// error of the next call on the handle, or a file named at the end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bytes/page_buffer.h"
#include "platform/dos/files.h"
#include "platform/dos/write_behind.h"
#include "platform/host/files/file_system.h"
#include "platform/host/files/run_files.h"
#include "tests/support/reserving_folder.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::TempDir;


class WriteBehindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::optional<std::string> parent = test_support::reserving_folder();
        if (!parent)
            GTEST_SKIP() << "neither TMPDIR nor /dev/shm lies on a file system that keeps reserved space";
        dir.emplace(*parent);
        std::array<std::optional<std::string>, 26> folders;
        folders['D' - 'A'] = dir->path();
        drives.emplace(folders, host::host_file_system());
        files.emplace(*drives, disk, run_files);
    }

    dos::Handle create(const std::string& name)
    {
        const auto handle = files->create("D:\\" + name);
        EXPECT_TRUE(handle.ok());
        return handle.value();
    }
    void write(dos::Handle handle, const std::string& bytes)
    {
        const auto written = files->write(handle, bytes.data(), static_cast<std::uint16_t>(bytes.size()));
        ASSERT_TRUE(written.ok());
        ASSERT_EQ(written.value(), bytes.size());
    }
    std::string on_host(const std::string& name) const { return dir->exists(name) ? dir->read(name) : "(none)"; }
    std::uint64_t allocated(const std::string& name) const
    {
        struct stat st {};
        EXPECT_EQ(stat(dir->file(name).c_str(), &st), 0);
        return static_cast<std::uint64_t>(st.st_blocks) * 512;
    }
    // The host descriptor of the program's file, for a test that breaks it.
    int descriptor_of(const std::string& name) const
    {
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code ignored;
            if (std::filesystem::read_symlink(entry.path(), ignored) == dir->file(name))
                return std::stoi(entry.path().filename().string());
        }
        return -1;
    }
    // From now on every write to the file's descriptor fails (a pipe takes
    // no write at a position), as a host disk that fails would.
    void break_descriptor(const std::string& name) const
    {
        const int fd = descriptor_of(name);
        ASSERT_GE(fd, 0);
        int pipe_ends[2];
        ASSERT_EQ(pipe(pipe_ends), 0);
        ASSERT_GE(dup2(pipe_ends[1], fd), 0);
        close(pipe_ends[0]);
        close(pipe_ends[1]);
    }

    std::optional<TempDir> dir;
    std::optional<dos::Drives> drives;
    dos::DiskSpace disk{std::nullopt};
    host::RunFiles run_files;
    std::optional<dos::FileTable> files;
};

// The bytes are held back until the file is looked at again, through the
// writing handle or another one, or goes.
TEST_F(WriteBehindTest, WrittenBytesReachTheHostWhereTheFileIsLookedAtAgain)
{
    // Each in a file of its own: a file that the run has opened for reading
    // is never created anew.
    const struct {
        const char* point;
        std::function<void(dos::FileTable&, dos::Handle, const std::string&)> look;
    } points[] = {
        {"size", [](dos::FileTable& f, dos::Handle h, const std::string&) { EXPECT_EQ(f.size(h).value(), 10u); }},
        {"seek",
         [](dos::FileTable& f, dos::Handle h, const std::string&) {
             EXPECT_TRUE(f.seek(h, 2, dos::SeekOrigin::start).ok());
         }},
        {"read", [](dos::FileTable& f, dos::Handle h, const std::string&) { EXPECT_TRUE(f.read(h, nullptr, 0).ok()); }},
        {"open",
         [](dos::FileTable& f, dos::Handle, const std::string& name) {
             EXPECT_TRUE(f.open("D:\\" + name, dos::Access::read).ok());
         }},
        {"disk reset", [](dos::FileTable& f, dos::Handle, const std::string&) { f.write_out_all(); }},
        {"close", [](dos::FileTable& f, dos::Handle h, const std::string&) { EXPECT_TRUE(f.close(h).ok()); }},
        {"program end",
         [](dos::FileTable& f, dos::Handle, const std::string&) { EXPECT_TRUE(f.close_all().empty()); }},
    };
    for (const auto& point : points) {
        SCOPED_TRACE(point.point);
        const std::string name = std::string(point.point).substr(0, 4) + ".bin";
        const dos::Handle out = create(name);
        write(out, "0123456789");
        EXPECT_EQ(on_host(name), "");
        point.look(*files, out, name);
        EXPECT_EQ(on_host(name), "0123456789");
        files->close_all();
    }
}

// The buffer keeps what it gathers at the place within a page of the file
// offset that it goes to, whatever place a run of writes starts at: here
// the last byte of a page, a run longer than the buffer, and a run after a
// seek back.
TEST_F(WriteBehindTest, RunsOfWritesFromAnyPlaceInAPageLandAtTheirOffsets)
{
    const dos::Handle out = create("runs.bin");
    std::string expected;
    const auto add = [&](const std::string& bytes) {
        write(out, bytes);
        expected += bytes;
    };
    add(std::string(4095, 'a'));
    ASSERT_EQ(files->seek(out, 4095, dos::SeekOrigin::start).value(), 4095u) << "the run so far goes out";
    for (int i = 0; i < 140; ++i)
        add(std::string(1000, static_cast<char>('b' + i % 20)));
    ASSERT_EQ(files->seek(out, 7, dos::SeekOrigin::start).value(), 7u);
    write(out, std::string(5000, 'z'));
    expected.replace(7, 5000, 5000, 'z');

    // A run whose first bytes lie 28 bytes before their place in the
    // buffer starts further on; from the last byte of a page that is the
    // farthest a run starts, and it fills nearly the whole buffer.
    const std::uint32_t at = 2 * 4096 - 1;
    const pages::PageBuffer bytes(65000, (at - 28) % pages::kPageBytes);
    for (std::size_t i = 0; i < 65000; ++i)
        bytes.data()[i] = static_cast<std::uint8_t>(i * 13 + i / 256);
    ASSERT_EQ(files->seek(out, at, dos::SeekOrigin::start).value(), at);
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(files->write(out, bytes.data(), 65000).value(), 65000u);
    for (std::size_t i = 0; i < 130000; ++i)
        expected[at + i] = static_cast<char>(bytes.data()[i % 65000]);
    ASSERT_TRUE(files->close(out).ok());
    EXPECT_EQ(on_host("runs.bin"), expected);
}

TEST_F(WriteBehindTest, AReaderOfTheFileReadsWhatWasWrittenSince)
{
    const dos::Handle out = create("out.bin");
    write(out, "first ");
    const auto reader = files->open("D:\\out.bin", dos::Access::read);
    ASSERT_TRUE(reader.ok());
    write(out, "second");
    char bytes[16] = {};
    const auto got = files->read(reader.value(), bytes, sizeof bytes);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(std::string(bytes, got.value()), "first second");
}

TEST_F(WriteBehindTest, ADeletedFileGetsItsBytesBeforeItGoes)
{
    const dos::Handle out = create("out.bin");
    write(out, "kept by a link");
    ASSERT_EQ(link(dir->file("out.bin").c_str(), dir->file("link.bin").c_str()), 0);
    ASSERT_TRUE(files->remove("D:\\out.bin").ok());
    EXPECT_EQ(on_host("link.bin"), "kept by a link");
}

// A create of a file that a handle writes is refused, with or without the
// cache, and by then the file holds what was written before it.
TEST_F(WriteBehindTest, ACreateOfAFileBeingWrittenFindsItsBytesThere)
{
    for (const bool cache : {true, false}) {
        SCOPED_TRACE(cache ? "cache on" : "cache off");
        files.emplace(*drives, disk, run_files, cache);
        write(create("out.bin"), "written before");
        EXPECT_EQ(files->create("D:\\out.bin").error(), dos::kAccessDenied);
        EXPECT_EQ(on_host("out.bin"), "written before");
        files->close_all();
    }
}

TEST_F(WriteBehindTest, SpaceIsReservedAheadAndGivenBackAtTheEnd)
{
    for (const bool closed_by_program : {true, false}) {
        SCOPED_TRACE(closed_by_program ? "closed by the program" : "closed at the program's end");
        const dos::Handle out = create("out.bin");
        write(out, std::string(100, 'x'));
        EXPECT_GE(allocated("out.bin"), dos::WriteBehind::kFirstReservation);
        if (closed_by_program)
            EXPECT_TRUE(files->close(out).ok());
        else
            EXPECT_TRUE(files->close_all().empty());
        EXPECT_EQ(on_host("out.bin"), std::string(100, 'x'));
        EXPECT_LT(allocated("out.bin"), 64u << 10);
    }
}

TEST_F(WriteBehindTest, WithoutTheCacheEveryWriteGoesStraightThrough)
{
    files.emplace(*drives, disk, run_files, false);
    const dos::Handle out = create("out.bin");
    write(out, "at once");
    EXPECT_EQ(on_host("out.bin"), "at once");
    EXPECT_LT(allocated("out.bin"), 64u << 10);
}

// A write-out that the host refuses fails the next call on the handle that
// can fail, with the DOS error of the host's, once.
TEST_F(WriteBehindTest, AFailedWriteOutIsTheErrorOfTheNextCallOnTheHandle)
{
    const struct {
        const char* call;
        std::function<dos::ErrorCode(dos::FileTable&, dos::Handle)> make;
    } calls[] = {
        {"write",
         [](dos::FileTable& f, dos::Handle h) {
             const std::string more(60000, 'c');
             return f.write(h, more.data(), static_cast<std::uint16_t>(more.size())).error();
         }},
        {"seek", [](dos::FileTable& f, dos::Handle h) { return f.seek(h, 0, dos::SeekOrigin::start).error(); }},
        {"size", [](dos::FileTable& f, dos::Handle h) { return f.size(h).error(); }},
        {"close", [](dos::FileTable& f, dos::Handle h) { return f.close(h).error(); }},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.call);
        const dos::Handle out = create("out.bin");
        // All are gathered, past the end of the file's first block, which
        // the next write sends out.
        write(out, std::string(60000, 'a'));
        write(out, std::string(60000, 'b'));
        write(out, std::string(20000, 'd'));
        break_descriptor("out.bin");
        EXPECT_EQ(call.make(*files, out), dos::kGeneralFailure);
        EXPECT_TRUE(files->close_all().empty()) << "reported once";
    }
}

TEST_F(WriteBehindTest, AFailedWriteOutThatNoCallReportsNamesTheFileAtTheEnd)
{
    const dos::Handle out = create("out.bin");
    write(out, "lost");
    break_descriptor("out.bin");
    const std::vector<dos::UnwrittenFile> unwritten = files->close_all();
    ASSERT_EQ(unwritten.size(), 1u);
    EXPECT_EQ(unwritten[0].host_path, dir->file("out.bin"));
    EXPECT_EQ(unwritten[0].host_errno, ESPIPE);
}

// A file held in memory that keeps the host writes made to it.
class RecordingFile final : public host::File {
public:
    struct HostWrite {
        std::uint64_t offset;
        std::size_t count;
    };

    host::Result<std::size_t> read_at(void*, std::size_t, std::uint64_t) override
    {
        return host::Result<std::size_t>::failure(EBADF);
    }
    host::Written write_at(const void* bytes, std::size_t count, std::uint64_t offset) override
    {
        if (offset + count > m_bytes.size())
            m_bytes.resize(offset + count);
        std::memcpy(m_bytes.data() + offset, bytes, count);
        m_writes.push_back({offset, count});
        return host::Written{count, {}};
    }
    host::Result<std::size_t> read(void*, std::size_t) override { return host::Result<std::size_t>::failure(ESPIPE); }
    host::Written write(const void*, std::size_t) override { return host::Written{0, host::Error{ESPIPE, {}}}; }
    host::Status seek(std::uint64_t) override { return host::Status::failure(ESPIPE); }
    host::Result<host::FileStatus> status() const override
    {
        host::FileStatus status;
        status.kind = host::FileKind::regular;
        status.size_bytes = m_bytes.size();
        return status;
    }
    host::Status truncate(std::uint64_t size_bytes) override
    {
        m_bytes.resize(size_bytes);
        return {};
    }
    bool keeps_reservations() const override { return true; }
    host::Status reserve(std::uint64_t, std::uint64_t) override { return {}; }
    bool try_lock(host::FileLock) override { return true; }
    host::Status close() override { return {}; }

    const std::string& bytes() const { return m_bytes; }
    const std::vector<HostWrite>& writes() const { return m_writes; }

private:
    std::string m_bytes;
    std::vector<HostWrite> m_writes;
};

// Runs of writes of any length from any place go to the host in blocks
// that end at the ends of the file's blocks of the buffer's size, after a
// run's first host write (which goes out whole where its bytes past a
// block's end could not move out of their own way: a run that starts just
// before one); the end of the process halfway into a block loses nothing.
TEST(WriteBehindBlocks, RunsReachTheHostInBlocksThatEndAtTheFilesBlockEnds)
{
    constexpr std::size_t kBlock = dos::WriteBehind::kBufferBytes;
    std::mt19937 random(29);
    const struct {
        std::uint64_t start;
        std::size_t largest_write;
    } runs[] = {{44, 3072}, {0, 65535}, {kBlock - 100, 60000}, {7, 1}, {3 * kBlock + 4095, 32768}};
    for (const auto& run : runs) {
        SCOPED_TRACE("a run from " + std::to_string(run.start));
        RecordingFile file;
        dos::WriteBehind behind(file, UINT64_MAX);
        std::string expected(run.start, '\0');
        std::uint64_t position = run.start;
        while (position < run.start + 5 * kBlock / 2) {
            const std::size_t count = 1 + random() % run.largest_write;
            std::string bytes(count, '\0');
            for (char& c : bytes)
                c = static_cast<char>(random());
            ASSERT_TRUE(behind.gather(position, bytes.data(), count, UINT32_MAX));
            expected += bytes;
            position += count;
        }
        // What is gathered goes out at the end of the process too.
        behind.write_out_at_end();
        EXPECT_TRUE(file.bytes().substr(run.start) == expected.substr(run.start));

        const auto& writes = file.writes();
        ASSERT_GE(writes.size(), 2u);
        for (std::size_t i = 0; i + 1 < writes.size(); ++i) {
            SCOPED_TRACE("host write " + std::to_string(i));
            if (i > 0 || run.start % kBlock + run.largest_write < kBlock) {
                EXPECT_EQ((writes[i].offset + writes[i].count) % kBlock, 0u);
            }
            EXPECT_LE(writes[i].count, kBlock);
            EXPECT_EQ(writes[i + 1].offset, writes[i].offset + writes[i].count);
        }
        EXPECT_EQ(writes.front().offset, run.start);
        EXPECT_EQ(writes.back().offset + writes.back().count, position);
    }
}

}  // namespace
