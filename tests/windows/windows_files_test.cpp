// The host's file face on Windows: what it says of paths (identity through
// every path, the read-only attribute, devices), its positional I/O and
// reservations, its locks between our own opens and against other Windows
// programs, what it deletes, and its paths and names in UTF-8.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/files/file_system.h"
#include "platform/host/files/run_files.h"
#include "platform/host/files/windows_paths.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::TempDir;

host::FileSystem& files() { return host::host_file_system(); }

// A failed open is recorded as a test failure and gives null, so callers check the pointer before
// using it. The error text is read only on failure, since EXPECT_TRUE evaluates its message only
// then.
std::unique_ptr<host::File> open_file(const std::string& path, host::FileAccess access, bool create = false,
                                      bool denies_writing = false)
{
    host::Result<std::unique_ptr<host::File>> opened = files().open(path, {access, create, false, denies_writing});
    EXPECT_TRUE(opened.ok()) << path << ": " << opened.error().text();
    return opened.ok() ? std::move(opened.value()) : nullptr;
}

// Another Windows program's open, with the share mode it chooses.
HANDLE other_program_opens(const std::string& path, DWORD access, DWORD share)
{
    // The raw handle belongs to the caller. While it is open, its access and share mode count
    // against every other open of the file.
    return CreateFileW(host::windows_path(path)->c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr);
}

TEST(WindowsFiles, StatusTellsKindIdentityAndTheReadOnlyAttribute)
{
    TempDir dir;
    dir.write("f.wav", "12345");
    dir.write("g.wav", "12345");
    // hard.wav becomes a second name of f.wav, while g.wav is a separate file with the same bytes.
    // Identity must therefore match for the first pair and differ for the second, whatever the
    // size and content.
    ASSERT_TRUE(CreateHardLinkW(host::windows_path(dir.file("hard.wav"))->c_str(),
                                host::windows_path(dir.file("f.wav"))->c_str(), nullptr));

    const host::FileStatus file = files().status(dir.file("f.wav")).value();
    EXPECT_EQ(file.kind, host::FileKind::regular);
    EXPECT_EQ(file.size_bytes, 5u);
    EXPECT_TRUE(file.has_write_bits);
    EXPECT_NE(file.identity.index, 0u);
    EXPECT_EQ(files().status(dir.file("hard.wav")).value().identity, file.identity);
    // One path combines backslashes, a "." step and another case, and still has to lead to the
    // same identity.
    EXPECT_EQ(files().status(dir.path() + "\\.\\F.WAV").value().identity, file.identity);
    EXPECT_NE(files().status(dir.file("g.wav")).value().identity, file.identity);
    EXPECT_EQ(files().status(dir.path()).value().kind, host::FileKind::folder);
    EXPECT_EQ(files().status("NUL").value().kind, host::FileKind::character_device);
    EXPECT_EQ(files().status(dir.file("none")).error_number(), ENOENT);
    // Windows has separate errors for a missing file and a missing folder on the way to it; both
    // have to arrive as ENOENT.
    EXPECT_EQ(files().status(dir.file("none/f.wav")).error_number(), ENOENT);

    ASSERT_TRUE(SetFileAttributesW(host::windows_path(dir.file("g.wav"))->c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(files().status(dir.file("g.wav")).value().has_write_bits);
    // The attribute is taken off again because Windows refuses to delete a read-only file.
    SetFileAttributesW(host::windows_path(dir.file("g.wav"))->c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(WindowsFiles, ReadsAndWritesAtPositionsAndCuts)
{
    TempDir dir;
    std::unique_ptr<host::File> file = open_file(dir.file("out.wav"), host::FileAccess::read_write, true);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->write_at("abc", 3, 0).bytes, 3u);
    // The first write ends at 3 and this one starts at 8, so positions 3 to 7 are a gap, and the
    // size becomes 8 + 3 = 11.
    EXPECT_EQ(file->write_at("xyz", 3, 8).bytes, 3u);
    EXPECT_EQ(file->status().value().size_bytes, 11u);

    char bytes[16] = {};
    const host::Result<std::size_t> read = file->read_at(bytes, sizeof bytes, 2);
    ASSERT_TRUE(read.ok());
    // Reading from 2 gives the 11 - 2 = 9 bytes left, although 16 were asked for: "c", five zeros
    // for the gap, and "xyz". The length 9 is passed because a string built from the bare literal
    // would end at its first zero.
    EXPECT_EQ(std::string(bytes, read.value()), std::string("c\0\0\0\0\0xyz", 9));
    // A position past the end is no error: 20 lies beyond the 11 bytes, so the read succeeds with
    // 0 bytes.
    EXPECT_EQ(file->read_at(bytes, 4, 20).value(), 0u);

    ASSERT_TRUE(file->truncate(2).ok());
    EXPECT_EQ(file->status().value().size_bytes, 2u);
    ASSERT_TRUE(file->close().ok());
    EXPECT_EQ(dir.read("out.wav"), "ab");
}

// A reservation gives the file room without changing its size, and the
// writes into it keep what it holds.
TEST(WindowsFiles, AReservationLeavesTheSizeAsItWas)
{
    TempDir dir;
    std::unique_ptr<host::File> file = open_file(dir.file("out.wav"), host::FileAccess::read_write, true);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->write_at("abcd", 4, 0).bytes, 4u);
    // 1 << 20 is 1,048,576 bytes counted from the start of the file, far more than the 4 bytes
    // written.
    const host::Status reserved = file->reserve(0, 1 << 20);
    // Whether reservations are kept depends on the file, so both answers are accepted, but a file
    // that does not keep them must say EOPNOTSUPP. The size checks that follow hold in either
    // case.
    if (file->keeps_reservations()) {
        EXPECT_TRUE(reserved.ok()) << reserved.error().text();
        // 2 is less even than the 4 bytes already written, so taking it as a new limit would cut
        // the data; the size is checked to be 4 below.
        EXPECT_TRUE(file->reserve(0, 2).ok()) << "less than is reserved keeps the reservation";
    } else {
        EXPECT_EQ(reserved.error_number(), EOPNOTSUPP);
    }
    EXPECT_EQ(file->status().value().size_bytes, 4u);
    // The write starts at 4, the end of the data and not the end of the reservation, which makes
    // the file 6 bytes long.
    ASSERT_EQ(file->write_at("ef", 2, 4).bytes, 2u);
    file->close();
    EXPECT_EQ(dir.read("out.wav"), "abcdef");
}

// The locks act as Linux's file locks do between our own opens: readers
// that deny writing share, a writer is alone, and closing frees the file.
TEST(WindowsFiles, LocksBetweenOpensOfOneFile)
{
    TempDir dir;
    dir.write("in.wav", "data");
    const std::string path = dir.file("in.wav");

    std::unique_ptr<host::File> reader = open_file(path, host::FileAccess::read);
    std::unique_ptr<host::File> second_reader = open_file(path, host::FileAccess::read);
    ASSERT_TRUE(reader && second_reader);
    EXPECT_TRUE(reader->try_lock(host::FileLock::shared));
    EXPECT_TRUE(second_reader->try_lock(host::FileLock::shared));
    // Opening and locking are separate steps: this open succeeds while two shared locks are held,
    // and only try_lock refuses. Callers therefore cannot take a successful open as permission to
    // write.
    std::unique_ptr<host::File> refused_writer = open_file(path, host::FileAccess::read_write);
    ASSERT_TRUE(refused_writer);
    EXPECT_FALSE(refused_writer->try_lock(host::FileLock::exclusive));
    char byte = 0;
    // Position 3 is the last byte of "data".
    EXPECT_EQ(reader->read_at(&byte, 1, 3).value(), 1u) << "a held file still reads";
    EXPECT_EQ(byte, 'a');

    // Both shared locks must go before an exclusive one can be had. refused_writer stays open, so
    // the success below also shows that a refused lock leaves no hold behind.
    reader->close();
    second_reader->close();
    std::unique_ptr<host::File> writer = open_file(path, host::FileAccess::read_write);
    ASSERT_TRUE(writer);
    EXPECT_TRUE(writer->try_lock(host::FileLock::exclusive));
    // Asking again through the same handle must not conflict with the lock that the handle already
    // has.
    EXPECT_TRUE(writer->try_lock(host::FileLock::exclusive)) << "a lock held is held again";
    std::unique_ptr<host::File> second_writer = open_file(path, host::FileAccess::write);
    std::unique_ptr<host::File> denying_reader = open_file(path, host::FileAccess::read);
    ASSERT_TRUE(second_writer && denying_reader);
    EXPECT_FALSE(second_writer->try_lock(host::FileLock::exclusive));
    EXPECT_FALSE(denying_reader->try_lock(host::FileLock::shared));
    EXPECT_EQ(writer->write_at("DATA", 4, 0).bytes, 4u);
    // denying_reader is still open here but was refused its lock, so closing the writer is enough
    // for second_writer to succeed.
    writer->close();
    EXPECT_TRUE(second_writer->try_lock(host::FileLock::exclusive));
}

// A file opened with writing denied cannot be opened for writing by any
// other Windows program; one that another program holds with writing
// denied, or writes, cannot be locked by us.
TEST(WindowsFiles, DeniedWritingReachesOtherWindowsPrograms)
{
    TempDir dir;
    dir.write("in.wav", "data");
    const std::string path = dir.file("in.wav");
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

    // The last argument denies writing in the open itself. The opens in the lock test above leave
    // it false.
    std::unique_ptr<host::File> reader = open_file(path, host::FileAccess::read, false, true);
    ASSERT_TRUE(reader && reader->try_lock(host::FileLock::shared));
    const HANDLE refused = other_program_opens(path, GENERIC_WRITE, kShareAll);
    EXPECT_EQ(refused, INVALID_HANDLE_VALUE);
    // The code shows that the share mode refused the open, and not a missing file or a lack of
    // rights.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    const HANDLE other_reader = other_program_opens(path, GENERIC_READ, kShareAll);
    EXPECT_NE(other_reader, INVALID_HANDLE_VALUE) << "reading is still shared";
    CloseHandle(other_reader);
    // This reader denies writing to others, so it has to be closed before other_writer can open
    // the file below.
    reader->close();

    const HANDLE denier = other_program_opens(path, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_NE(denier, INVALID_HANDLE_VALUE);
    // The denier shares reading only, yet this open for reading and writing succeeds; the conflict
    // comes out at try_lock.
    std::unique_ptr<host::File> writer = open_file(path, host::FileAccess::read_write);
    ASSERT_TRUE(writer);
    EXPECT_FALSE(writer->try_lock(host::FileLock::exclusive));
    // While the denier is open Windows refuses any new writer, so it must be closed before the
    // next open.
    CloseHandle(denier);

    const HANDLE other_writer = other_program_opens(path, GENERIC_WRITE, kShareAll);
    ASSERT_NE(other_writer, INVALID_HANDLE_VALUE);
    // The same split holds the other way round: with a writer present the open that denies writing
    // still yields a file, and the lock is what fails.
    std::unique_ptr<host::File> denying_reader = open_file(path, host::FileAccess::read, false, true);
    ASSERT_TRUE(denying_reader);
    EXPECT_FALSE(denying_reader->try_lock(host::FileLock::shared));
    CloseHandle(other_writer);
    EXPECT_EQ(dir.read("in.wav"), "data");

    // Denying writing is the open's: the handle is as it was opened.
    std::unique_ptr<host::File> shared = open_file(path, host::FileAccess::read_write, false, true);
    // writer and denying_reader from above are still open, so this lock also shows that their
    // refused attempts hold nothing.
    ASSERT_TRUE(shared && shared->try_lock(host::FileLock::shared));
    EXPECT_EQ(shared->write_at("D", 1, 0).bytes, 1u) << "the opener itself still writes";
    EXPECT_EQ(other_program_opens(path, GENERIC_WRITE, kShareAll), INVALID_HANDLE_VALUE);
}

// A named pipe is a FIFO and a disk or volume a block device, told without
// opening them: a pipe's server meets no client, and neither is an output.
TEST(WindowsFiles, PipesAndDisksAreToldWithoutBeingOpened)
{
    // The process id keeps the name unique when several runs of the tests are going on at once.
    const std::string pipe = "//./pipe/vpc-test-" + std::to_string(GetCurrentProcessId());
    // The pipe has a single instance. If status or open_output connected to it, even briefly, that
    // instance would be used up and the client's open below would fail.
    const HANDLE server = CreateNamedPipeW(host::windows_path(pipe)->c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1,
                                           512, 512, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    EXPECT_EQ(files().status(pipe).value().kind, host::FileKind::fifo);
    EXPECT_EQ(files().status(pipe + "-none").error_number(), ENOENT);
    const host::RunFiles run_files;
    const host::OutputFile output = run_files.open_output(files(), pipe, host::FileHolder::dac_output);
    EXPECT_EQ(output.refusal, host::OutputRefusal::not_a_file);
    EXPECT_EQ(output.kind, host::FileKind::fifo);
    // This has to come after the status and open_output calls, since it is the check that neither
    // of them took the instance.
    const HANDLE client = other_program_opens(pipe, GENERIC_READ | GENERIC_WRITE, 0);
    EXPECT_NE(client, INVALID_HANDLE_VALUE) << "the pipe's one instance is still free for a client";
    CloseHandle(client);
    CloseHandle(server);

    // Without a slash at the end, "//./C:" and "//?/c:" name the volume itself and not its root
    // folder. The last entry reaches a volume by its device name, without a drive letter.
    for (const char* disk : {"//./C:", "//?/c:", "//./PhysicalDrive0", "//./GLOBALROOT/Device/HarddiskVolume1"}) {
        SCOPED_TRACE(disk);
        EXPECT_EQ(files().status(disk).value().kind, host::FileKind::block_device);
        EXPECT_EQ(run_files.open_output(files(), disk, host::FileHolder::dac_output).kind,
                  host::FileKind::block_device);
    }
    // The slash at the end is the whole difference from "//?/c:" in the list above.
    EXPECT_EQ(files().status("//?/C:/").value().kind, host::FileKind::folder) << "a volume's root is a folder";
}

// The console and NUL are character devices that take an output, as a
// terminal and /dev/null do on Linux.
TEST(WindowsFiles, TheConsoleAndNulTakeOutputs)
{
    const host::RunFiles run_files;
    const host::OutputFile nul = run_files.open_output(files(), "NUL", host::FileHolder::dac_output);
    ASSERT_TRUE(nul.ok()) << host::refusal_reason(nul);
    EXPECT_EQ(nul.status.kind, host::FileKind::character_device);
    // write takes no position, unlike write_at, which suits a device that has none.
    EXPECT_EQ(nul.file->write("x", 1).bytes, 1u);

    // A process without a console gets one here, and the rest is skipped only if that fails. The
    // checks on NUL have already run by then.
    if (GetConsoleWindow() == nullptr && !AllocConsole())
        GTEST_SKIP() << "no console to open";
    const host::OutputFile console = run_files.open_output(files(), "con", host::FileHolder::screen_dump);
    ASSERT_TRUE(console.ok()) << host::refusal_reason(console);
    EXPECT_EQ(console.status.kind, host::FileKind::character_device);
    // NUL and the console are both character devices, so the kind alone does not mark a terminal.
    EXPECT_TRUE(console.file->is_terminal());
}

// A host output's path as a Windows user types it, with "\": the new file
// is planned in the folder named, and a missing folder is found missing.
TEST(WindowsFiles, AnOutputTypedWithBackslashesLiesInItsFolder)
{
    TempDir dir;
    ASSERT_TRUE(CreateDirectoryW(host::windows_path(dir.file("Out"))->c_str(), nullptr));
    std::string typed = dir.file("Out/new.wav");
    // The whole path is turned, the test folder's part included, so no forward slash is left to
    // help in finding the folder.
    std::replace(typed.begin(), typed.end(), '/', '\\');
    const host::RunFiles run_files;
    // With false as the last argument the file is not created yet; new_path tells where it will
    // be, with its folder in the form that real_path gives.
    const host::OutputFile later = run_files.open_output(files(), typed, host::FileHolder::dac_output, false);
    ASSERT_TRUE(later.ok()) << host::refusal_reason(later);
    EXPECT_EQ(later.new_path, files().real_path(dir.file("Out")).value() + "/new.wav");
    EXPECT_EQ(host::folder_of("C:\\x.wav"), "C:");
    EXPECT_EQ(host::name_of("C:\\Out\\x.wav"), "x.wav");
    // "new.wav" has 7 characters, so cutting them leaves the path up to "Out\", and the new ending
    // names a folder "none" that was never made.
    const std::string in_missing_folder = typed.substr(0, typed.size() - 7) + "none\\x.wav";
    EXPECT_EQ(run_files.open_output(files(), in_missing_folder, host::FileHolder::dac_output).refusal,
              host::OutputRefusal::no_folder);
}

// A new file that a host output will create later is the same file in any
// case of its name, as Windows's names are case-free.
TEST(WindowsFiles, APlannedNewFileIsTheSameInAnyCase)
{
    TempDir dir;
    host::RunFiles run_files;
    const std::string name = "Gl\xC3\xB6" "ckchen.wav";
    const host::OutputFile later =
        run_files.open_output(files(), dir.file(name), host::FileHolder::dac_output, false);
    // A planned output is ok and yet has no file, so users of the result must not take ok() to
    // mean that there is something to write to.
    ASSERT_TRUE(later.ok() && !later.file);
    // The file does not exist yet and so has no identity to compare; the planned path is what the
    // next open is matched against.
    run_files.plan(later.new_path, host::FileHolder::dac_output);
    // C3 96 is U+00D6, the capital of U+00F6 in the first name, so the comparison has to fold case
    // beyond the ASCII letters.
    const host::OutputFile other =
        run_files.open_output(files(), dir.file("GL\xC3\x96" "CKCHEN.WAV"), host::FileHolder::program);
    EXPECT_EQ(other.refusal, host::OutputRefusal::held_by_run);
    EXPECT_EQ(other.holder, host::FileHolder::dac_output);
    // A plain "o" is a different letter and not another case, so this name is free. Folding
    // accents away would wrongly refuse it.
    EXPECT_TRUE(run_files.open_output(files(), dir.file("Glockchen.wav"), host::FileHolder::program).ok());
}

// The error tells the two refusals apart: EPERM for something that exists but is not a regular
// file, such as a folder or NUL, and ENOENT where nothing has the name, as on the second removal
// of f.wav.
TEST(WindowsFiles, RemoveDeletesOnlyRegularFiles)
{
    TempDir dir;
    dir.write("f.wav", "x");
    ASSERT_TRUE(CreateDirectoryW(host::windows_path(dir.file("sub"))->c_str(), nullptr));
    EXPECT_TRUE(files().remove(dir.file("f.wav")).ok());
    EXPECT_FALSE(dir.exists("f.wav"));
    EXPECT_EQ(files().remove(dir.file("sub")).error_number(), EPERM);
    EXPECT_TRUE(dir.exists("sub"));
    EXPECT_EQ(files().remove(dir.file("f.wav")).error_number(), ENOENT);
    EXPECT_EQ(files().remove("NUL").error_number(), EPERM);
}

// Names stay UTF-8 at the face and reach Windows as the same characters.
TEST(WindowsFiles, NamesAreUtf8AtTheFaceAndUtf16Below)
{
    TempDir dir;
    const std::string name = "Gl\xC3\xB6" "ckchen \xE2\x99\xAA.wav";
    // The returned file is a temporary that is gone after this check; the test needs only the name
    // that it leaves in the folder.
    ASSERT_TRUE(open_file(dir.file(name), host::FileAccess::read_write, true));
    const std::wstring wide = L"Gl\u00F6ckchen \u266A.wav";
    // Windows is asked with the wide name written out by hand, so the conversion of the file's
    // name is checked against something independent of it.
    EXPECT_NE(GetFileAttributesW(host::windows_path(dir.path())->append(L"\\" + wide).c_str()), INVALID_FILE_ATTRIBUTES);

    const std::vector<std::string> names = files().list(dir.path()).value();
    // The listed name must equal the typed one byte for byte, so it may not come back in another
    // Unicode form.
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end());
    // C3 announces a two-byte character, but 28 is "(" and cannot continue it. Such a name is
    // refused as malformed, with EILSEQ, and not reported as missing.
    EXPECT_EQ(files().status(dir.file("\xC3\x28.wav")).error_number(), EILSEQ);
    EXPECT_EQ(files().list(dir.file("none")).error_number(), ENOENT);
}

TEST(WindowsFiles, RealPathsHaveADriveLetterAndSlashes)
{
    TempDir dir;
    dir.write("f.wav", "x");
    ASSERT_TRUE(CreateDirectoryW(host::windows_path(dir.file("sub"))->c_str(), nullptr));
    const std::string real = files().real_path(dir.path() + "/sub/../f.wav").value();
    // The two characters after the first must be ":/", as in "C:/x".
    EXPECT_EQ(real.substr(1, 2), ":/") << real;
    EXPECT_EQ(real.find('\\'), std::string::npos) << real;
    EXPECT_EQ(real.substr(real.size() - 6), "/f.wav");
    EXPECT_EQ(files().real_path(dir.file("none")).error_number(), ENOENT);

    // The current folder belongs to the whole process, so it is moved away again at the end of the
    // test.
    ASSERT_TRUE(SetCurrentDirectoryW(host::windows_path(dir.file("sub"))->c_str()));
    EXPECT_EQ(files().current_folder().value(), files().real_path(dir.file("sub")).value());
    // "." is a relative path and is taken from the current folder just set.
    EXPECT_GT(files().free_bytes(".").value(), 0u);
    SetCurrentDirectoryW(host::windows_path(dir.path())->c_str());
    // Windows does not remove a folder that is some process's current one, so the process leaves
    // the test's folder before dir goes out of scope.
    SetCurrentDirectoryW(L"C:\\");
}

}  // namespace
