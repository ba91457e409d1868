/*
 * Turns DOS paths into host paths through a table of 26 drive folders, and checks that the drives
 * keep separate current directories. The tests map one letter to a folder, then resolve names,
 * change directories or switch drives. A result holds either a value or a DOS error number.
 */
#include "platform/dos/drives.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/host/files/file_system.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::TempDir;

// The letter must be upper case, since it indexes the array directly: 'D' - 'A' is slot 3.
std::array<std::optional<std::string>, 26> drives_with(char letter, const std::string& folder)
{
    std::array<std::optional<std::string>, 26> folders;
    folders[letter - 'A'] = folder;
    return folders;
}

TEST(Drives, FindsExistingNamesWhateverTheirCaseAndKeepsNewOnesAsTyped)
{
    TempDir dir;
    mkdir(dir.file("Sounds").c_str(), 0755);
    dir.write("Sounds/PIANO.SND", "x");
    dos::Drives drives(drives_with('D', dir.path()), host::host_file_system());

    // A missing folder does not make resolve() fail: the path keeps the case typed, and opening it
    // later reports the error.
    struct Case {
        const char* dos_path;
        std::string host;
    } cases[] = {
        {"D:\\SOUNDS\\piano.snd", dir.file("Sounds/PIANO.SND")},
        {"d:/sounds/Piano.Snd", dir.file("Sounds/PIANO.SND")},
        {"D:\\sounds\\new.sam", dir.file("Sounds/new.sam")},
        {"D:\\missing\\piano.snd", dir.file("missing/piano.snd")},
        {"D:\\Sounds\\.\\..\\Sounds\\PIANO.SND", dir.file("Sounds/PIANO.SND")},
    };
    for (const Case& c : cases) {
        const auto resolved = drives.resolve(c.dos_path);
        ASSERT_TRUE(resolved.ok()) << c.dos_path;
        EXPECT_EQ(resolved.value().host, c.host) << c.dos_path;
    }
}

TEST(Drives, UnmappedDriveIsInvalid)
{
    dos::Drives drives(drives_with('C', "/"), host::host_file_system());
    EXPECT_EQ(drives.resolve("Q:FILE").error(), dos::kInvalidDrive);
    // Drive numbers count from 0 for A:, so 16 is Q:.
    EXPECT_EQ(drives.set_current_drive(16).error(), dos::kInvalidDrive);
}

TEST(Drives, EachDriveKeepsItsOwnCurrentDirectory)
{
    TempDir dir;
    mkdir(dir.file("out").c_str(), 0755);
    dos::Drives drives(drives_with('D', dir.path()), host::host_file_system());
    // Only D: is given a folder, yet C: is the drive the program starts on.
    const std::string start = drives.current_directory();
    ASSERT_EQ(start.substr(0, 3), "C:\\");

    ASSERT_TRUE(drives.change_directory("D:\\OUT").ok());
    EXPECT_EQ(drives.current_directory(), start) << "changing D:'s directory leaves C: current";
    ASSERT_TRUE(drives.set_current_drive(3).ok());
    // The directory was typed as OUT but is reported as the disk spells it.
    EXPECT_EQ(drives.current_directory(), "D:\\out");
    EXPECT_EQ(drives.resolve("x.sam").value().host, dir.file("out/x.sam"));
    EXPECT_EQ(drives.change_directory("D:\\nowhere").error(), dos::kPathNotFound);
    EXPECT_EQ(drives.change_directory("Z:\\").error(), dos::kInvalidDrive);
}

}  // namespace
