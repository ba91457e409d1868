// Drive letters on Windows: the DOS drives are Windows's own, the current
// drive and directory are the process's, VPC_DRIVE_X takes a Windows folder
// (with its drive, or on a network share), and names reach the files in
// UTF-8 whatever their case.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/config/settings.h"
#include "platform/dos/drives.h"
#include "platform/host/files/file_system.h"
#include "platform/host/files/path_spelling.h"
#include "platform/host/files/windows_paths.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::TempDir;
using Folders = std::array<std::optional<std::string>, 26>;

host::FileSystem& files() { return host::host_file_system(); }

std::string with_backslashes(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// The drive folders that the settings make of VPC_DRIVE_ values.
config::SettingsResult drive_settings(const std::map<std::string, std::string>& values)
{
    return config::read_settings([&values](const std::string& name) -> std::optional<std::string> {
        const auto it = values.find(name);
        return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    });
}

// The process's current folder for one test.
class InFolder {
public:
    explicit InFolder(const std::string& folder)
    {
        wchar_t before[MAX_PATH] = {};
        GetCurrentDirectoryW(MAX_PATH, before);
        m_before = before;
        EXPECT_TRUE(SetCurrentDirectoryW(host::windows_path(folder)->c_str())) << folder;
    }
    ~InFolder() { SetCurrentDirectoryW(m_before.c_str()); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::wstring m_before;
};

TEST(WindowsDrives, AFolderSettingIsAWindowsFolderFromItsRoot)
{
    const struct {
        const char* typed;
        const char* folder;  // at the face; null: refused
    } cases[] = {
        {"C:\\Sounds", "C:/Sounds"},
        {"c:/Sounds/", "C:/Sounds"},
        {"D:\\", "D:"},
        {"\\\\server\\share\\Sounds\\", "//server/share/Sounds"},
        {"//server/share", "//server/share"},
        {"C:Sounds", nullptr},
        {"\\Sounds", nullptr},
        {"/tmp", nullptr},
        {"Sounds", nullptr},
        {"C:", nullptr},
        {"\\\\server", nullptr},
        {"\\\\server\\", nullptr},
        {"\\\\.\\pipe\\x", nullptr},
        {"\\\\?\\C:\\Sounds", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<std::string> folder = host::folder_from_root(c.typed);
        EXPECT_EQ(folder.has_value(), c.folder != nullptr);
        if (folder && c.folder) {
            EXPECT_EQ(*folder, c.folder);
        }
    }
}

// A drive's root is its letter and colon at the face, in what the face
// takes and in what it gives.
TEST(WindowsDrives, TheHostsDrivesAreWindowsDrivesWithTheirRoots)
{
    const std::vector<host::HostDrive> drives = files().drive_letters();
    ASSERT_NE(std::find(drives.begin(), drives.end(), host::HostDrive{'C', "C:"}), drives.end());
    for (const host::HostDrive& drive : drives)
        EXPECT_EQ(drive.root, std::string(1, drive.letter) + ":");
    EXPECT_EQ(files().status("C:").value().kind, host::FileKind::folder);
    EXPECT_EQ(files().real_path("C:").value(), "C:");
    EXPECT_EQ(files().real_path("c:/").value(), "C:");
    EXPECT_GT(files().free_bytes("C:").value(), 0u);
    EXPECT_EQ(host::folder_of("C:/x.wav"), "C:");
}

// The current drive is the one the process's current folder is on, its
// current directory that folder.
TEST(WindowsDrives, TheCurrentFolderGivesTheCurrentDriveAndDirectory)
{
    TempDir dir;
    ASSERT_TRUE(CreateDirectoryW(host::windows_path(dir.file("Sub"))->c_str(), nullptr));
    const InFolder in(dir.file("Sub"));
    const std::string here = files().current_folder().value();
    ASSERT_EQ(here.substr(1, 2), ":/") << here;

    const dos::Drives drives(Folders{}, files());
    EXPECT_EQ(drives.current_drive(), here[0] - 'A');
    EXPECT_EQ(drives.current_directory(), with_backslashes(here.substr(0, 2) + "\\" + here.substr(3)));
    EXPECT_EQ(drives.resolve("OUT.WAV").value().host, here + "/OUT.WAV");
    EXPECT_EQ(drives.resolve("C:\\").value().host, "C:");
    EXPECT_TRUE(dos::place_host_directory(Folders{}, files()).error.empty());
}

// VPC_DRIVE_X as a Windows user types it; names found whatever their case,
// in UTF-8 at the face, as Windows has them in UTF-16.
TEST(WindowsDrives, AWindowsFolderSettingMakesADrive)
{
    TempDir dir;
    ASSERT_TRUE(CreateDirectoryW(host::windows_path(dir.file("Sounds"))->c_str(), nullptr));
    const std::string bell = "Gl\xC3\xB6" "ckchen.snd";
    ASSERT_TRUE(files().open(dir.file("Sounds/" + bell), {host::FileAccess::write, true, false}).ok());
    const std::string folder = with_backslashes(files().real_path(dir.path()).value()) + "\\";
    const config::SettingsResult settings = drive_settings({{"VPC_DRIVE_Q", folder}});
    ASSERT_EQ(settings.error, "");

    const dos::Drives drives(settings.settings.drive_folders, files());
    const std::string sounds = files().real_path(dir.file("Sounds")).value();
    const host::FileIdentity file = files().status(sounds + "/" + bell).value().identity;
    for (const std::string& dos_path : {std::string("Q:\\SOUNDS\\GL\xC3\xB6" "CKCHEN.SND"), "q:/sounds/" + bell}) {
        SCOPED_TRACE(dos_path);
        const std::string host_path = drives.resolve(dos_path).value().host;
        EXPECT_EQ(host_path.rfind(files().real_path(dir.path()).value() + "/", 0), 0u) << host_path;
        EXPECT_EQ(files().status(host_path).value().identity, file);
    }

    // The current folder outside the drive that it lies on is refused.
    const InFolder in(dir.file("Sounds"));
    const char letter = files().current_folder().value()[0];
    const std::string setting = std::string("VPC_DRIVE_") + letter;
    const config::SettingsResult elsewhere = drive_settings({{setting, folder + "Other"}});
    ASSERT_EQ(elsewhere.error, "");
    EXPECT_EQ(dos::place_host_directory(elsewhere.settings.drive_folders, files()).error,
              "The current directory " + sounds + " lies outside " + files().real_path(dir.path()).value() +
                  "/Other, the folder of drive " + letter + ": (" + setting + "); change to a directory inside it.");
}

}  // namespace
