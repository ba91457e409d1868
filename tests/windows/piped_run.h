// A test's program run to its end on Windows, with one of its standard
// streams on a pipe that the test reads and the others not given to it
// (the program then finds them missing).
#pragma once

#include <windows.h>

#include <string>

namespace test_support {

enum class PipedStream { none, output, error };

struct PipedRun {
    DWORD exit_code = 0xFFFFFFFF;  // also where the program could not start
    std::string text;              // what it wrote to the piped stream
};

// folder: where the program runs; null for the test's own current folder.
PipedRun run_piped(std::wstring command, PipedStream stream, const wchar_t* folder = nullptr);

}  // namespace test_support
