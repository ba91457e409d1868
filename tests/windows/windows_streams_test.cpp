// The standard streams on Windows: binary, so that the programs' bytes
// reach a file or pipe as written (text mode would write CR CR LF for their
// CR LF), and a stream the program was started without gets NUL.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/host/files/windows_paths.h"

namespace {

struct ProbeRun {
    DWORD exit_code = 0xFFFFFFFF;
    std::string output;
};

// Runs the probe with its standard output on a pipe, or with none at all.
ProbeRun run_probe(bool with_output)
{
    ProbeRun run;
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inherited, 0))
        return run;
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = with_output ? write_end : nullptr;
    std::wstring command = L"\"" + *host::windows_path(STREAM_PROBE_BINARY) + L"\"";
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        nullptr, &startup, &process);
    CloseHandle(write_end);
    if (started) {
        char buffer[256];
        DWORD got = 0;
        while (ReadFile(read_end, buffer, sizeof buffer, &got, nullptr) && got > 0)
            run.output.append(buffer, got);
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &run.exit_code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(read_end);
    return run;
}

TEST(WindowsStreams, LineEndsPassAsWrittenAndAMissingStreamGetsNul)
{
    const ProbeRun piped = run_probe(true);
    EXPECT_EQ(piped.exit_code, 0u);
    EXPECT_EQ(piped.output, "dos\r\nunix\n");

    const ProbeRun without = run_probe(false);
    EXPECT_EQ(without.exit_code, 0u);
    EXPECT_EQ(without.output, "");
}

}  // namespace
