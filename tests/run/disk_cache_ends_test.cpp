// What the disk cache hands the host when a program ends: a program that a
// signal ends in the middle of its writes leaves every write it made, one
// killed outright while it waits for real time leaves every write it made
// before the wait, and a write that the host refuses after the program's
// last call on the file is one line on standard error and exit status 1.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/outside_tool.h"
#include "tests/support/reserving_folder.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_builder.h"
#include "tests/support/wav_header_reader.h"

namespace {

using test_support::ProcessOptions;
using test_support::ProcessResult;
using test_support::TempDir;

std::string resolved(const std::string& path)
{
    char* real = realpath(path.c_str(), nullptr);
    std::string text = real != nullptr ? real : path;
    free(real);
    return text;
}

// 8-bit mono passes the default answers unchanged, in blocks of 1024 bytes.
constexpr std::size_t kBlockBytes = 1024;

std::string noise(std::size_t count)
{
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    return bytes;
}

// zinto converts on a slow disk in the background of a shell, which sends
// it the signal half a second into the conversion.
ProcessResult convert_until_signal(const TempDir& dir, const std::string& signal)
{
    ProcessOptions options;
    options.cwd = dir.path();
    options.env = {{"VPC_DISK_RATE", "20000"}};
    const std::string script =
        "printf '\\n\\n\\n' >answers; \"$0\" in.wav out.wav <answers >out.txt & pid=$!\n"
        "(sleep 30; kill -s KILL $pid) >/dev/null 2>&1 & watchdog=$!\n"
        "n=0; until grep -q Halve out.txt 2>/dev/null || [ $n -ge 400 ]; do sleep 0.05; n=$((n + 1)); done\n"
        "sleep 0.5; kill -s " + signal + " $pid; wait $pid; status=$?; kill $watchdog; exit $status\n";
    options.args = {"-c", script, ZINTO_BINARY};
    return test_support::run_process("/bin/sh", options);
}

TEST(DiskCacheEnds, AConversionEndedBySignalLeavesEveryBlockItWrote)
{
    const std::optional<std::string> parent = test_support::reserving_folder();
    if (!parent)
        GTEST_SKIP() << "neither TMPDIR nor /dev/shm lies on a file system that keeps reserved space";
    const std::string input = wav_builder::pcm_wav({1, 8000, 8}, noise(200000));
    const struct {
        const char* signal;
        int exit_code;
    } ends[] = {{"TERM", 143}, {"HUP", 129}, {"INT", 255}};
    for (const auto& end : ends) {
        SCOPED_TRACE(end.signal);
        TempDir dir(*parent);
        dir.write("in.wav", input);
        const ProcessResult r = convert_until_signal(dir, end.signal);
        EXPECT_EQ(r.exit_code, end.exit_code) << r.err;
        // Well within the cache's 128 KiB: without the write-out at the end
        // nothing would be there.
        const std::string out = dir.read("out.wav");
        ASSERT_GE(out.size(), 44 + kBlockBytes);
        EXPECT_LT(out.size(), input.size() / 2);
        EXPECT_EQ((out.size() - 44) % kBlockBytes, 0u) << out.size();
        EXPECT_EQ(out.substr(44), input.substr(44, out.size() - 44));
        // The space reserved ahead of the writes went back with them.
        struct stat st {};
        ASSERT_EQ(stat(dir.file("out.wav").c_str(), &st), 0);
        const auto block = static_cast<std::uint64_t>(st.st_blksize);
        EXPECT_LE(static_cast<std::uint64_t>(st.st_blocks) * 512, (out.size() + block - 1) / block * block);
    }
}

// MURLEK on the real clock waits between its blocks of 32768 samples, and
// what it has handed to DOS reaches the file before each wait: a SIGKILL
// (which no handler sees) then loses only the block it was filling.
TEST(DiskCacheEnds, ARecordingKilledOutrightKeepsEveryBlockHandedOver)
{
    const std::optional<std::string> parent = test_support::reserving_folder();
    if (!parent)
        GTEST_SKIP() << "neither TMPDIR nor /dev/shm lies on a file system that keeps reserved space";
    TempDir dir(*parent);
    ProcessOptions options;
    options.cwd = dir.path();
    options.env = {{"VPC_DAC_IN", "tone:440"}, {"VPC_DAC_OUT", "null"}};
    // At /16000 a block is handed over about every 2 s; the kill comes 4 s
    // in, after the header and at least the first block.
    const std::string script =
        "\"$0\" --quiet --duration=30 /N /16000 take </dev/null >out.txt & pid=$!\n"
        "sleep 4; kill -s KILL $pid; wait $pid; exit $?\n";
    options.args = {"-c", script, MURLEK_BINARY};
    const ProcessResult r = test_support::run_process("/bin/sh", options);
    EXPECT_EQ(r.exit_code, 128 + 9);
    const std::string take = dir.read("take.wav");
    EXPECT_EQ(take.substr(0, 4), "RIFF");
    EXPECT_GE(take.size(), 44u + 32768u);
    EXPECT_EQ((take.size() - 44) % 32768, 0u) << take.size();
}

TEST(DiskCacheEnds, AWriteTheHostRefusesAfterTheLastCallIsALineAndExitStatus1)
{
    const std::optional<std::string> parent = test_support::reserving_folder();
    if (!parent)
        GTEST_SKIP() << "neither TMPDIR nor /dev/shm lies on a file system that keeps reserved space";
    const struct {
        const char* cache;
        int exit_code;
        const char* err;  // after the file's name
        const char* file;
    } runs[] = {
        {"on", 1, ": its last writes did not reach the disk: Illegal seek\n", ""},
        {"off", 0, nullptr, "lost"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(std::string("VPC_DISK_CACHE=") + run.cache);
        TempDir dir(*parent);
        ProcessOptions options;
        options.cwd = dir.path();
        options.args = {"out.bin"};
        options.env = {{"VPC_DISK_CACHE", run.cache}};
        const ProcessResult r = test_support::run_process(LOST_WRITE_BINARY, options);
        EXPECT_EQ(r.exit_code, run.exit_code);
        EXPECT_EQ(r.err, run.err ? "lost_write: " + resolved(dir.file("out.bin")) + run.err : "");
        EXPECT_EQ(dir.read("out.bin"), run.file);
    }
}

// A full disk that the host reports where gathered writes go to it (the
// error injected at the recording's second host write) is a full disk to
// the recorder, as one met at the write is without the cache: it halts,
// and keeps its recording with a header that tells the file's own length.
TEST(DiskCacheEnds, AFullDiskAtAWriteOutHaltsARecordingAndKeepsIt)
{
    REQUIRE_TOOL("strace");
    const std::optional<std::string> parent = test_support::reserving_folder();
    if (!parent)
        GTEST_SKIP() << "neither TMPDIR nor /dev/shm lies on a file system that keeps reserved space";
    for (const char* cache : {"on", "off"}) {
        SCOPED_TRACE(std::string("VPC_DISK_CACHE=") + cache);
        TempDir dir(*parent);
        ProcessOptions options;
        options.cwd = dir.path();
        // The leak check of a sanitizer build does not work under a tracer.
        options.env = {{"VPC_DISK_CACHE", cache},
                       {"VPC_CLOCK", "virtual"},
                       {"VPC_DAC_IN", "tone:440"},
                       {"VPC_DAC_OUT", "null"},
                       {"ASAN_OPTIONS", "detect_leaks=0"}};
        options.args = {"-f", "-qq", "-o", dir.file("trace"), "-e", "trace=pwrite64", "-e",
                        "inject=pwrite64:error=ENOSPC:when=2", MURLEK_BINARY, "--duration=30", "take"};
        const ProcessResult r = test_support::run_process(test_support::find_tool("strace"), options);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out,
                  "Adjusting sampling rate....\r\nRecording RIFF WAVE file at 11081Hz.\r\n"
                  "Press a key to begin recording.\r\nPress a key to stop recording.\r\n"
                  "Disk full - recording halted.\r\n");
        ASSERT_TRUE(dir.exists("take.wav"));
        const std::string take = dir.read("take.wav");
        ASSERT_GE(take.size(), 44u + 32768u);
        std::array<std::uint8_t, wav::kHeaderSize> header_bytes{};
        std::copy_n(take.begin(), header_bytes.size(), header_bytes.begin());
        const wav::WavHeader header = test_support::decode_wav_header(header_bytes);
        EXPECT_EQ(header.riff_size, take.size() - 8);
        EXPECT_EQ(header.data_size, take.size() - 44);
    }
}

}  // namespace
