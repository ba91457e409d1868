/*
 * Starts a command with one standard stream on an anonymous pipe, collects what it writes there,
 * then takes its exit code. Reading comes before waiting, since a program that fills the pipe
 * blocks until someone reads.
 */
#include "tests/windows/piped_run.h"

namespace test_support {

PipedRun run_piped(std::wstring command, PipedStream stream, const wchar_t* folder)
{
    PipedRun run;
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inherited, 0))
        return run;
    // Both ends were created inheritable; this keeps the read end out of the program, which needs
    // only the write end.
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    if (stream == PipedStream::output)
        startup.hStdOutput = write_end;
    if (stream == PipedStream::error)
        startup.hStdError = write_end;
    PROCESS_INFORMATION process{};
    // CreateProcessW may modify the command line, hence the by-value string's own buffer; TRUE
    // lets the write end be inherited.
    const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        folder, &startup, &process);
    // Only the program holds the write end now, so the reads below end
    // when it does.
    CloseHandle(write_end);
    if (started) {
        char buffer[256];
        DWORD got = 0;
        while (ReadFile(read_end, buffer, sizeof buffer, &got, nullptr) && got > 0)
            run.text.append(buffer, got);
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &run.exit_code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(read_end);
    return run;
}

}  // namespace test_support
