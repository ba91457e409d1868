// The emergency actions on Windows: they run when the program exits, and
// when it crashes, which then ends it with the exception's code rather than
// a crash dialog.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/host/files/windows_paths.h"
#include "tests/support/temp_dir.h"

namespace {

DWORD run_probe(const std::string& mark, const std::string& end)
{
    std::wstring command = L"\"" + *host::windows_path(EMERGENCY_PROBE_BINARY) + L"\" \"" +
                           *host::windows_path(mark) + L"\" " + *host::windows_path(end);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 0xFFFFFFFF;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

TEST(WindowsEmergencyActions, RunAtExitAndAtACrash)
{
    test_support::TempDir dir;
    EXPECT_EQ(run_probe(dir.file("exit.mark"), "exit"), 3u);
    EXPECT_EQ(dir.read("exit.mark"), "written");
    EXPECT_EQ(run_probe(dir.file("crash.mark"), "crash"), static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
    EXPECT_EQ(dir.read("crash.mark"), "written");
}

}  // namespace
