// DOS's share modes between two of our processes on Windows: a file that
// one holds with writing denied cannot be created (emptied) by the other,
// nor held by another Windows program for writing, and one that a process
// holds for writing cannot be read with writing denied; the bytes stay.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/host/files/file_system.h"
#include "platform/host/files/run_files.h"
#include "platform/host/files/windows_paths.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::TempDir;

// The hold probe as another process: what it said of its open, and its
// hold until end() (or the end of the test).
class HoldProbe {
public:
    HoldProbe(const std::string& how, const std::string& path)
    {
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE output_write = nullptr;
        HANDLE input_read = nullptr;
        if (!CreatePipe(&m_output, &output_write, &inherited, 0) || !CreatePipe(&input_read, &m_input, &inherited, 0))
            return;
        SetHandleInformation(m_output, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(m_input, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input_read;
        startup.hStdOutput = output_write;
        // The path as Windows has it, so that its name reaches the probe in
        // the UTF-16 command line.
        std::wstring command = L"\"" + *host::windows_path(HOLD_PROBE_BINARY) + L"\" " + *host::windows_path(how) +
                               L" \"" + *host::windows_path(path) + L"\"";
        m_started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                   nullptr, &startup, &m_process) != 0;
        CloseHandle(output_write);
        CloseHandle(input_read);
    }
    ~HoldProbe() { end(); }
    HoldProbe(const HoldProbe&) = delete;
    HoldProbe& operator=(const HoldProbe&) = delete;

    // The probe's line, once it has taken the file or been refused.
    std::string said()
    {
        std::string line;
        char c = 0;
        DWORD got = 0;
        while (m_started && ReadFile(m_output, &c, 1, &got, nullptr) && got == 1 && c != '\n')
            line += c;
        return line;
    }

    void end()
    {
        if (m_input != nullptr)
            CloseHandle(m_input);
        m_input = nullptr;
        if (m_started) {
            WaitForSingleObject(m_process.hProcess, INFINITE);
            CloseHandle(m_process.hThread);
            CloseHandle(m_process.hProcess);
            m_started = false;
        }
        if (m_output != nullptr)
            CloseHandle(m_output);
        m_output = nullptr;
    }

private:
    HANDLE m_input = nullptr;
    HANDLE m_output = nullptr;
    PROCESS_INFORMATION m_process{};
    bool m_started = false;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

TEST(WindowsShares, AFileReadWithWritingDeniedIsNotCreatedByAnotherProcess)
{
    TempDir dir;
    dir.write("in.wav", "data");
    const std::string path = dir.file("in.wav");

    HoldProbe reader("deny-write", path);
    ASSERT_EQ(reader.said(), "held");
    const host::RunFiles run_files;
    const host::OutputFile create = run_files.open_output(host::host_file_system(), path, host::FileHolder::program);
    EXPECT_EQ(create.refusal, host::OutputRefusal::held_elsewhere);
    const HANDLE other_writer =
        CreateFileW(host::windows_path(path)->c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(other_writer, INVALID_HANDLE_VALUE) << "no Windows program writes it meanwhile";
    HoldProbe second_reader("deny-write", path);
    EXPECT_EQ(second_reader.said(), "held") << "readers that deny writing share the file";
    HoldProbe creator("create", path);
    EXPECT_EQ(creator.said(), "another program has it open for reading or writing");
    reader.end();
    second_reader.end();
    EXPECT_EQ(dir.read("in.wav"), "data");

    HoldProbe after("create", path);
    EXPECT_EQ(after.said(), "held") << "the file is free once the readers end";
}

TEST(WindowsShares, AFileAnotherProcessWritesIsNotReadWithWritingDenied)
{
    TempDir dir;
    dir.write("out.wav", "data");
    const std::string path = dir.file("out.wav");

    HoldProbe writer("create", path);
    ASSERT_EQ(writer.said(), "held");
    HoldProbe reader("deny-write", path);
    EXPECT_EQ(reader.said(), "locked elsewhere");
    HoldProbe second_writer("create", path);
    EXPECT_EQ(second_writer.said(), "another program has it open for reading or writing");
    writer.end();
    EXPECT_EQ(dir.read("out.wav"), "data") << "a create empties nothing until it writes";
}

// A name outside the ANSI code page reaches another program's arguments,
// and the file it creates, as typed.
TEST(WindowsShares, ANameInTheCommandLineReachesTheFileInUtf8)
{
    TempDir dir;
    const std::string name = "Gl\xC3\xB6" "ckchen \xE2\x99\xAA.wav";
    HoldProbe creator("create", dir.file(name));
    EXPECT_EQ(creator.said(), "held");
    creator.end();
    EXPECT_NE(GetFileAttributesW((*host::windows_path(dir.path()) + L"\\Gl\u00F6ckchen \u266A.wav").c_str()),
              INVALID_FILE_ATTRIBUTES);
}

}  // namespace
