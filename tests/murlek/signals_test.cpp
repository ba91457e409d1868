#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "wav/wav_header.h"

namespace {

using test_support::ProcessOptions;
using test_support::ProcessResult;
using test_support::TempDir;

// Runs the recorder on the real clock in the background of a shell, which
// sends it the signals given, one second apart, once the recording runs.
ProcessResult record_with_signals(const TempDir& dir, const std::string& signals)
{
    ProcessOptions options;
    options.cwd = dir.path();
    options.env = {{"VPC_CLOCK", "real"}, {"VPC_DAC_IN", "tone:440"}, {"VPC_DAC_OUT", "null"},
                   {"VPC_KEYS", "0.2:x"}};
    options.args = {"-c",
                    "\"$0\" /N take & pid=$!; sleep 1; for s in " + signals +
                        "; do kill -s $s $pid; sleep 1; done; wait $pid",
                    MURLEK_BINARY};
    return test_support::run_process("/bin/sh", options);
}

void expect_complete_file(const TempDir& dir)
{
    const std::string bytes = dir.read("take.wav");
    ASSERT_GT(bytes.size(), 44u + 5000u);
    std::array<std::uint8_t, wav::kHeaderSize> raw{};
    std::copy_n(bytes.begin(), raw.size(), raw.begin());
    EXPECT_EQ(wav::decode(raw).data_size, bytes.size() - 44);
    EXPECT_EQ(wav::decode(raw).riff_size, bytes.size() - 8);
}

const std::string kComplete =
    "Sampling rate not adjusted.\r\nRecording RIFF WAVE file at 11000Hz.\r\n"
    "Press a key to begin recording.\r\nPress a key to stop recording.\r\nRecording complete.\r\n";

TEST(MurlekSignals, TermAndHangUpEndTheRecordingAsAKeyWould)
{
    for (const char* signal : {"TERM", "HUP"}) {
        SCOPED_TRACE(signal);
        TempDir dir;
        const ProcessResult r = record_with_signals(dir, signal);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, kComplete);
        expect_complete_file(dir);
    }
}

TEST(MurlekSignals, AnInterruptDoesNotEndTheProgram)
{
    TempDir dir;
    const ProcessResult r = record_with_signals(dir, "INT TERM");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, kComplete);
    expect_complete_file(dir);
}

}  // namespace
