// DOS on a drive whose disk is a floppy image: the files are found and
// read as on a folder drive, every change is refused as by a
// write-protected disk, and the drive has no free space whatever the
// disk budget says.
#include <gtest/gtest.h>

#include "platform/dos/dos.h"
#include "platform/host/files/file_system.h"
#include "platform/run/session.h"
#include "tests/disk_image/fat_tools.h"
#include "tests/support/machine_settings.h"

namespace {

constexpr std::uint8_t kDriveA = 0;

TEST(ImageDrive, ReadsLikeAFolderAndRefusesEveryChangeAsAWriteProtectedDisk)
{
    REQUIRE_FAT_TOOLS();
    test_support::TempDir dir;
    fat_tools::ToolImage image(dir, 720, {});
    image.make_folder("SOUNDS");
    image.put("SOUNDS/PIANO.SND", "eight by");
    const std::string before = image.bytes();

    config::Settings settings = test_support::quiet_machine_settings();
    settings.drive_images[kDriveA] = image.path();
    settings.disk_free_bytes = 1'000'000;
    run::ImageDrives images(settings.drive_images, host::host_file_system());
    ASSERT_EQ(images.error(), "");
    run::Session session(settings, run::process_streams(), std::move(images));

    const dos::Result<dos::Handle> piano = dos::open("a:\\sounds\\piano.snd", dos::Access::read);
    ASSERT_TRUE(piano.ok());
    char bytes[16] = {};
    EXPECT_EQ(dos::read(piano.value(), bytes, sizeof bytes).value(), 8);
    EXPECT_EQ(std::string(bytes, 8), "eight by");
    EXPECT_TRUE(dos::close(piano.value()).ok());

    EXPECT_EQ(dos::open("A:\\SOUNDS\\PIANO.SND", dos::Access::read_write).error(), dos::kWriteProtected);
    EXPECT_EQ(dos::create("A:\\SOUNDS\\PIANO.SND").error(), dos::kWriteProtected);
    EXPECT_EQ(dos::create("A:\\NEW.WAV").error(), dos::kWriteProtected);
    EXPECT_EQ(dos::remove("A:\\SOUNDS\\PIANO.SND").error(), dos::kWriteProtected);
    EXPECT_EQ(dos::open("A:\\SOUNDS\\NONE.SND", dos::Access::read).error(), dos::kFileNotFound);
    EXPECT_EQ(dos::open("A:\\NOFOLDER\\PIANO.SND", dos::Access::read).error(), dos::kPathNotFound);
    EXPECT_EQ(dos::disk_free(kDriveA + 1), 0);
    EXPECT_TRUE(dos::change_directory("A:\\SOUNDS").ok());
    EXPECT_TRUE(dos::set_current_drive(kDriveA).ok());
    EXPECT_EQ(dos::current_directory(), "A:\\SOUNDS");
    EXPECT_TRUE(dos::exists("PIANO.SND"));
    EXPECT_EQ(dos::disk_free(0), 0);
    EXPECT_EQ(image.bytes(), before);
}

}  // namespace
