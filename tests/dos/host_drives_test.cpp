// The drives on a host with drive letters of its own (as Windows has): each
// letter stands for the host's drive of that letter unless a setting says
// otherwise, and the current drive and directory are where the host's
// current folder lies. The host here is a file system in memory with
// Windows's spelling of paths at the face ("C:", "Z:/home/x").
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "platform/dos/drives.h"
#include "tests/support/memory_file_system.h"

namespace {

using Folders = std::array<std::optional<std::string>, 26>;

Folders with(char letter, const std::string& folder)
{
    Folders folders;
    folders[static_cast<std::size_t>(letter - 'A')] = folder;
    return folders;
}

// Drives C: and Z:, in Z:/home/x, and a network share beside them.
struct LetteredHost : ::testing::Test {
    LetteredHost()
    {
        files.add_host_drive('C');
        files.add_host_drive('Z');
        files.add_folder("Z:/home");
        files.add_folder("Z:/home/x");
        files.add_file("C:/PIANO.SND", "x");
        files.add_root("//server/share");
        files.add_folder("//server/share/sounds");
        files.set_current_folder("Z:/home/x", 'Z');
    }
    test_support::MemoryFileSystem files;
};

TEST_F(LetteredHost, TheHostsLettersAreTheDrivesAndItsCurrentFolderTheCurrentOne)
{
    const dos::Drives drives(Folders{}, files);
    EXPECT_EQ(drives.current_drive(), 'Z' - 'A');
    EXPECT_EQ(drives.current_directory(), "Z:\\home\\x");
    EXPECT_EQ(drives.resolve("new.wav").value().host, "Z:/home/x/new.wav");
    EXPECT_EQ(drives.resolve("c:\\piano.snd").value().host, "C:/PIANO.SND");
    EXPECT_EQ(drives.resolve("C:\\").value().host, "C:");
    EXPECT_EQ(drives.resolve("Z:..\\..").value().host, "Z:");
    EXPECT_EQ(drives.resolve("D:\\x").error(), dos::kInvalidDrive) << "a letter the host lacks is no drive";
    EXPECT_TRUE(dos::place_host_directory(Folders{}, files).error.empty());
}

TEST_F(LetteredHost, ASettingGivesALetterAnotherFolder)
{
    const dos::Drives drives(with('D', "//server/share"), files);
    EXPECT_EQ(drives.resolve("D:\\SOUNDS\\a.snd").value().host, "//server/share/sounds/a.snd");

    const dos::Drives inside(with('Z', "Z:/home"), files);
    EXPECT_EQ(inside.current_directory(), "Z:\\x");
    EXPECT_EQ(inside.resolve("C:\\piano.snd").value().host, "C:/PIANO.SND") << "C: stays the host's C:";
}

TEST_F(LetteredHost, ACurrentFolderOutsideItsDrivesFolderIsRefusedNamingThatDrive)
{
    files.add_folder("Z:/other");
    const dos::HostDirectory outside = dos::place_host_directory(with('Z', "Z:/other"), files);
    EXPECT_FALSE(outside.parts);
    EXPECT_EQ(outside.error, "The current directory Z:/home/x lies outside Z:/other, the folder of drive Z: "
                             "(VPC_DRIVE_Z); change to a directory inside it.");

    // A folder on no drive letter (a network share) is placed on C:.
    files.set_current_folder("//server/share/sounds");
    EXPECT_EQ(dos::place_host_directory(Folders{}, files).error,
              "The current directory //server/share/sounds lies outside C:, the folder of drive C: (VPC_DRIVE_C); "
              "change to a directory inside it.");
    const dos::Drives on_share(with('C', "//server/share"), files);
    EXPECT_EQ(on_share.current_drive(), dos::kDriveC);
    EXPECT_EQ(on_share.current_directory(), "C:\\sounds");
}

// A drive letter mapped onto a network share keeps the current folder
// that the process reached through it, though its real path is the share's.
TEST_F(LetteredHost, AMappedDriveHoldsTheFolderReachedThroughIt)
{
    files.add_host_drive('N', "//server/share");
    files.set_current_folder("//server/share/sounds", 'N');
    const dos::Drives drives(Folders{}, files);
    EXPECT_EQ(drives.current_drive(), 'N' - 'A');
    EXPECT_EQ(drives.current_directory(), "N:\\sounds");
    EXPECT_TRUE(dos::place_host_directory(Folders{}, files).error.empty());
}

}  // namespace
