// The standard streams on Windows: binary, so that the programs' bytes
// reach a file or pipe as written (text mode would write CR CR LF for their
// CR LF), and a stream the program was started without gets NUL.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/files/windows_paths.h"
#include "tests/windows/piped_run.h"

namespace {

using test_support::PipedRun;

// Runs the probe with its standard output on a pipe, or with none at all.
PipedRun run_probe(bool with_output)
{
    const std::wstring command = L"\"" + *host::windows_path(STREAM_PROBE_BINARY) + L"\"";
    return test_support::run_piped(command,
                                   with_output ? test_support::PipedStream::output : test_support::PipedStream::none);
}

TEST(WindowsStreams, LineEndsPassAsWrittenAndAMissingStreamGetsNul)
{
    const PipedRun piped = run_probe(true);
    EXPECT_EQ(piped.exit_code, 0u);
    EXPECT_EQ(piped.text, "dos\r\nunix\n");

    const PipedRun without = run_probe(false);
    EXPECT_EQ(without.exit_code, 0u);
    EXPECT_EQ(without.text, "");
}

}  // namespace
