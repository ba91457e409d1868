#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_lines.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_header_reader.h"
#include "wav/wav_header.h"

namespace {

using test_support::ProcessOptions;
using test_support::ProcessResult;
using test_support::TempDir;

// Runs the recorder on the real clock in the background of a shell, which
// waits until its output shows the text given, then sends it the signals,
// each after the pause before it ("1 TERM 0.3 TERM"). A recorder that does
// not end within half a minute is killed, and the test fails.
ProcessResult record_with_signals(const TempDir& dir, const std::string& args, const std::string& keys,
                                  const std::string& shown, const std::string& pauses_and_signals,
                                  const std::string& disk_rate = "")
{
    ProcessOptions options;
    options.cwd = dir.path();
    options.env = {{"VPC_CLOCK", "real"}, {"VPC_DAC_IN", "tone:440"}, {"VPC_DAC_OUT", "null"}, {"VPC_KEYS", keys}};
    if (!disk_rate.empty())
        options.env["VPC_DISK_RATE"] = disk_rate;
    const std::string script =
        "\"$0\" " + args + " >out.txt & pid=$!\n"
        "(sleep 30; kill -s KILL $pid) >/dev/null 2>&1 & watchdog=$!\n"
        "n=0; until grep -q '" + shown + "' out.txt 2>/dev/null || [ $n -ge 400 ]; do sleep 0.05; n=$((n + 1)); done\n"
        "set -- " + pauses_and_signals + "\n"
        "while [ $# -gt 0 ]; do sleep $1; kill -s $2 $pid; shift 2; done\n"
        "wait $pid; status=$?; kill $watchdog; cat out.txt; exit $status\n";
    options.args = {"-c", script, MURLEK_BINARY};
    return test_support::run_process("/bin/sh", options);
}

void expect_complete_file(const TempDir& dir)
{
    const std::string bytes = dir.read("take.wav");
    ASSERT_GT(bytes.size(), 44u + 5000u);
    std::array<std::uint8_t, wav::kHeaderSize> raw{};
    std::copy_n(bytes.begin(), raw.size(), raw.begin());
    EXPECT_EQ(test_support::decode_wav_header(raw).data_size, bytes.size() - 44);
    EXPECT_EQ(test_support::decode_wav_header(raw).riff_size, bytes.size() - 8);
}

const std::string& kUnadjusted = test_support::kMurlekUnadjusted;
const std::string& kComplete = test_support::kMurlekComplete;

TEST(MurlekSignals, TermAndHangUpEndTheRecordingAsAKeyWould)
{
    for (const char* signal : {"TERM", "HUP"}) {
        SCOPED_TRACE(signal);
        TempDir dir;
        const ProcessResult r =
            record_with_signals(dir, "/N take", "0.2:x", "stop recording", std::string("1 ") + signal);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, kComplete);
        EXPECT_EQ(r.err, "");
        expect_complete_file(dir);
    }
}

TEST(MurlekSignals, AnInterruptDoesNotEndTheProgram)
{
    TempDir dir;
    const ProcessResult r = record_with_signals(dir, "/N take", "0.2:x", "stop recording", "1 INT 1 TERM");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, kComplete);
    expect_complete_file(dir);
}

// The last buffer takes seconds to write on a slow disk; a second signal
// meanwhile waits for the file to be complete.
TEST(MurlekSignals, ASecondSignalWaitsForTheRecordingToBeCompleted)
{
    TempDir dir;
    const ProcessResult r = record_with_signals(dir, "/N take", "0.2:x", "stop recording", "1 TERM 0.5 TERM", "4000");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, kComplete);
    expect_complete_file(dir);
}

// Before the recording runs a signal ends the program with the shells'
// status for it, after its clean-up, which deletes the file not yet begun.
TEST(MurlekSignals, BeforeTheRecordingTermAndHangUpEndTheProgram)
{
    struct Case {
        const char* what;
        const char* args;
        const char* keys;
        const char* shown;
        const char* signal;
        int exit_code;
        std::string out, err;
    };
    const Case cases[] = {
        {"during the rate measurement", "take", "", "Adjusting", "TERM", 143, "Adjusting sampling rate....\r\n",
         "murlek: ended by SIGTERM.\n"},
        {"at the start prompt", "/N take", "60:x", "begin recording", "HUP", 129,
         kUnadjusted + "Press a key to begin recording.\r\n",
         "murlek: ended by SIGHUP; the recording had not begun, its file is deleted.\n"},
        {"at the start prompt", "/N take", "60:x", "begin recording", "TERM", 143,
         kUnadjusted + "Press a key to begin recording.\r\n",
         "murlek: ended by SIGTERM; the recording had not begun, its file is deleted.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.signal);
        TempDir dir;
        const ProcessResult r = record_with_signals(dir, c.args, c.keys, c.shown, std::string("0 ") + c.signal);
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        EXPECT_FALSE(dir.exists("take.wav"));
    }
}

}  // namespace
