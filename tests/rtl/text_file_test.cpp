/*
 * Writes lines through a buffered text file onto a simulated disk with a set amount of free space,
 * then reads the host's copy to see when bytes arrive and which call reports a full disk.
 */
#include "platform/rtl/runtime_error.h"
#include "platform/rtl/text_file.h"

#include <gtest/gtest.h>

#include "platform/dos/dos.h"
#include "platform/run/session.h"
#include "tests/support/temp_dir.h"

namespace {

class TextFileTest : public testing::Test {
protected:
    rtl::TextFile create_with_room(std::uint64_t free_bytes)
    {
        config::Settings settings;
        settings.disk_free_bytes = free_bytes;
        // What the text file hands DOS then shows on the host at once.
        settings.disk_cache = false;
        // Replacing the session ends the previous one, so a file from an earlier call must be
        // closed before this runs again.
        session.emplace(settings);
        const auto handle = dos::create(dir.file("T.TXT"));
        EXPECT_TRUE(handle.ok());
        return rtl::TextFile(handle.value());
    }

    test_support::TempDir dir;
    // Declared after dir, so it is destroyed first, while the folder still exists.
    std::optional<run::Session> session;
};

TEST_F(TextFileTest, LinesEndWithCrLfAndReachTheDiskAtTheClose)
{
    rtl::TextFile file = create_with_room(1000);
    EXPECT_TRUE(file.write_line("one").ok());
    EXPECT_TRUE(file.write_line("").ok());
    EXPECT_EQ(dir.read("T.TXT"), "");
    EXPECT_TRUE(file.close().ok());
    EXPECT_EQ(dir.read("T.TXT"), "one\r\n\r\n");
}

TEST_F(TextFileTest, AFullBufferGoesOutAtOnce)
{
    rtl::TextFile file = create_with_room(1000);
    // CR and LF take the last two bytes, so the line fills the buffer exactly.
    const std::string line(rtl::TextFile::kBufferBytes - 2, 'x');
    EXPECT_TRUE(file.write_line(line).ok());
    EXPECT_EQ(dir.read("T.TXT").size(), rtl::TextFile::kBufferBytes);
    EXPECT_TRUE(file.close().ok());
}

TEST_F(TextFileTest, AFullDiskShowsAtTheFlushThatMeetsIt)
{
    rtl::TextFile late = create_with_room(10);
    // With CR LF this is 14 bytes, which stay in the buffer; the close then finds room for only
    // 10.
    EXPECT_TRUE(late.write_line("twelve bytes").ok());
    EXPECT_EQ(late.close().error(), rtl::kRuntimeDiskWriteError);
    EXPECT_EQ(dir.read("T.TXT"), "twelve byt");

    rtl::TextFile early = create_with_room(10);
    // These 202 bytes force a flush inside write_line, so the write itself fails.
    EXPECT_EQ(early.write_line(std::string(200, 'y')).error(), rtl::kRuntimeDiskWriteError);
}

}  // namespace
