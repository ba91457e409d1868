// The DOS layer's files on a drive that is a Windows folder: share modes
// against other Windows programs and through every path to a file (a hard
// link, another case), the read-only attribute, and names in UTF-8 that
// Windows keeps in UTF-16.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "platform/dos/files.h"
#include "platform/host/files/file_system.h"
#include "platform/host/files/path_spelling.h"
#include "platform/host/files/run_files.h"
#include "platform/host/files/windows_paths.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::TempDir;

// Sharing everything means that an open with this mode can be refused only for what an existing
// handle denies, never for what it would itself deny.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The result is dereferenced unchecked, so callers may pass only paths that convert.
std::wstring wide(const std::string& path) { return *host::windows_path(path); }

// Another Windows program's open of an existing file.
HANDLE other_program_opens(const std::string& path, DWORD access, DWORD share)
{
    // OPEN_EXISTING neither creates nor empties the file, so an attempt cannot change the bytes
    // that the tests compare afterwards. The caller must close the handle.
    return CreateFileW(wide(path).c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr);
}

// Drive D: is the test's folder, given as a Windows user gives it.
class WindowsDosFiles : public ::testing::Test {
protected:
    // folders() runs inside this initializer list and reads dir, and files is built from the three
    // members before it.
    WindowsDosFiles() : drives(folders(), host::host_file_system()), disk(std::nullopt), files(drives, disk, run_files)
    {
    }
    std::array<std::optional<std::string>, 26> folders()
    {
        std::string windows_folder = dir.path();
        std::replace(windows_folder.begin(), windows_folder.end(), '/', '\\');
        std::array<std::optional<std::string>, 26> f;
        // 'D' - 'A' is 3, so only the fourth of the 26 entries is set and D: is the only drive
        // given a folder.
        f['D' - 'A'] = host::folder_from_root(windows_folder + "\\");
        return f;
    }

    // The order of these members matters: they are constructed from top to bottom, so dir must
    // stay above drives, and run_files above files.
    TempDir dir;
    dos::Drives drives;
    dos::DiskSpace disk;
    host::RunFiles run_files;
    dos::FileTable files;
};

TEST_F(WindowsDosFiles, NoPathToAFileHeldWithWritingDeniedCanCreateIt)
{
    dir.write("in.wav", "input bytes");
    // The hard link is a second name for the same file, so comparing path texts could not find the
    // conflict.
    ASSERT_TRUE(CreateHardLinkW(wide(dir.file("hard.wav")).c_str(), wide(dir.file("in.wav")).c_str(), nullptr));
    const auto input = files.open("D:\\in.wav", dos::Access::read, dos::Share::deny_write);
    ASSERT_TRUE(input.ok());
    // "d:in.wav" has no backslash after the colon, so it is taken from the current directory of D:
    // and not from its root by spelling.
    for (const char* name : {"D:\\in.wav", "D:\\IN.WAV", "d:in.wav", "D:\\hard.wav"}) {
        EXPECT_EQ(files.create(name).error(), dos::kAccessDenied) << name;
        EXPECT_EQ(files.open(name, dos::Access::write).error(), dos::kAccessDenied) << name;
    }
    EXPECT_EQ(other_program_opens(dir.file("hard.wav"), GENERIC_WRITE, kShareAll), INVALID_HANDLE_VALUE)
        << "no other Windows program writes it meanwhile";
    // A create empties the file when it succeeds, so intact bytes show that each refusal came
    // before any cutting.
    EXPECT_EQ(dir.read("in.wav"), "input bytes");
    ASSERT_TRUE(files.close(input.value()).ok());
    EXPECT_TRUE(files.open("D:\\in.wav", dos::Access::write).ok()) << "free for writing again once closed";
}

TEST_F(WindowsDosFiles, ShareModesHoldAgainstOtherWindowsPrograms)
{
    dir.write("in.wav", "input bytes");
    const std::string path = dir.file("in.wav");

    // This handle shares reading only, so Windows refuses every open for writing until it is
    // closed.
    const HANDLE denier = other_program_opens(path, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_NE(denier, INVALID_HANDLE_VALUE);
    EXPECT_EQ(files.create("D:\\IN.WAV").error(), dos::kAccessDenied);
    // A read-only file gives the same DOS error, so only the reason tells the two cases apart.
    EXPECT_EQ(files.last_failure().reason, "another program has it open for reading or writing");
    EXPECT_EQ(files.open("D:\\in.wav", dos::Access::read_write).error(), dos::kAccessDenied);
    const auto shared = files.open("D:\\in.wav", dos::Access::read, dos::Share::deny_write);
    ASSERT_TRUE(shared.ok()) << "readers that deny writing share the file";
    files.close(shared.value());
    // The denier has to go first, or the open for writing below would itself be refused.
    CloseHandle(denier);

    const HANDLE writer = other_program_opens(path, GENERIC_WRITE, kShareAll);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    // Here the error is a sharing violation, not the access denied that refused writers get above.
    EXPECT_EQ(files.open("D:\\in.wav", dos::Access::read, dos::Share::deny_write).error(), dos::kSharingViolation);
    const auto reader = files.open("D:\\in.wav", dos::Access::read);
    EXPECT_TRUE(reader.ok()) << "a read that denies nothing goes on";
    CloseHandle(writer);
    EXPECT_EQ(dir.read("in.wav"), "input bytes");
}

TEST_F(WindowsDosFiles, TheReadOnlyAttributeAndFoldersRefuseChanges)
{
    dir.write("ro.ub", "old");
    ASSERT_TRUE(SetFileAttributesW(wide(dir.file("ro.ub")).c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(CreateDirectoryW(wide(dir.file("sub")).c_str(), nullptr));
    EXPECT_EQ(files.create("D:\\RO.UB").error(), dos::kAccessDenied);
    EXPECT_EQ(files.open("D:\\ro.ub", dos::Access::write).error(), dos::kAccessDenied);
    EXPECT_EQ(files.remove("D:\\ro.ub").error(), dos::kAccessDenied);
    EXPECT_EQ(files.remove("D:\\sub").error(), dos::kAccessDenied);
    EXPECT_EQ(files.open("D:\\none.snd", dos::Access::read).error(), dos::kFileNotFound);
    // Windows does not delete a read-only file, so the attribute is cleared for whatever removes
    // the folder later.
    SetFileAttributesW(wide(dir.file("ro.ub")).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(dir.read("ro.ub"), "old");
    EXPECT_TRUE(dir.exists("sub"));
}

TEST_F(WindowsDosFiles, NamesInUtf8AreWindowsNamesInUtf16)
{
    // The literal is split after \xB6 because a hex escape takes every hex digit that follows, and
    // "c" is one. The bytes C3 B6 are U+00F6 and E2 99 AA are U+266A, the characters of the wide
    // name below.
    const auto created = files.create("D:\\Gl\xC3\xB6" "ckchen \xE2\x99\xAA.wav");
    ASSERT_TRUE(created.ok());
    ASSERT_EQ(files.write(created.value(), "bell", 4).value(), 4u);
    ASSERT_TRUE(files.close(created.value()).ok());
    // The wide name is written out here instead of converted, so a wrong conversion cannot cancel
    // itself out.
    const HANDLE file = CreateFileW((wide(dir.path()) + L"\\Gl\u00F6ckchen \u266A.wav").c_str(), GENERIC_READ,
                                    kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char bytes[8] = {};
    DWORD got = 0;
    ReadFile(file, bytes, sizeof bytes, &got, nullptr);
    CloseHandle(file);
    EXPECT_EQ(std::string(bytes, got), "bell");
    // Only the ASCII letters change case here; the bytes C3 B6 stay as they were.
    EXPECT_TRUE(files.open("d:\\GL\xC3\xB6" "CKCHEN \xE2\x99\xAA.WAV", dos::Access::read).ok());
}

}  // namespace
