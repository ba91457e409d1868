// Two ending signals close together, as a service manager sends SIGTERM
// and then SIGHUP: the write-out of the disk cache that the first one
// starts runs whole, whatever the second does meanwhile, and the process
// ends by the first.
//
// Where both are pending when the process next runs, the lower-numbered one
// is delivered first and so is the first the process receives: after
// SIGTERM then SIGHUP the run may end by either, after SIGHUP then SIGTERM
// only by SIGHUP.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>

#include "tests/support/reserving_folder.h"
#include "tests/support/signal_pair.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_builder.h"

namespace {

using namespace std::chrono_literals;
using test_support::SignalPairResult;
using test_support::SignalPairRun;
using test_support::TempDir;

constexpr int kRuns = 50;

struct Pair {
    int first;
    int second;
};
constexpr Pair kPairs[] = {{SIGTERM, SIGHUP}, {SIGHUP, SIGTERM}};

// Run i of kRuns: the pair, and a gap from none to a little more than the
// write-out of one buffer takes.
SignalPairRun paired_run(int i)
{
    SignalPairRun run;
    run.first = kPairs[i % 2].first;
    run.second = kPairs[i % 2].second;
    run.gap = std::chrono::microseconds(i * 5 % 125);
    return run;
}

std::string described(const SignalPairRun& run, int i)
{
    return "run " + std::to_string(i) + ": signal " + std::to_string(run.first) + " then " +
           std::to_string(run.second) + ", " + std::to_string(run.gap.count()) + " us apart";
}

void expect_ended_by_first(const SignalPairRun& run, const SignalPairResult& r)
{
    if (run.first < run.second)
        EXPECT_EQ(r.exit_code, 128 + run.first) << r.err;
    else
        EXPECT_TRUE(r.exit_code == 128 + run.first || r.exit_code == 128 + run.second) << r.exit_code << r.err;
}

std::string noise(std::size_t count)
{
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    return bytes;
}

// ZINTO on a slow disk: 8-bit mono passes the default answers unchanged, in
// blocks of 1024 bytes, about kDiskRate bytes a second, all of them kept in the
// cache until the first signal, 0.3 s in (the cache holds 128 KiB).
TEST(EndingSignals, TwoCloseTogetherLeaveEveryBlockZintoHandedOverBeforeTheFirst)
{
    const std::optional<std::string> parent = test_support::reserving_folder();
    if (!parent)
        GTEST_SKIP() << "neither TMPDIR nor /dev/shm lies on a file system that keeps reserved space";
    constexpr std::size_t kBlockBytes = 1024;
    constexpr std::size_t kDiskRate = 400'000;
    // How long ZINTO may take from its last question to its first write.
    constexpr auto kStartSlack = 150ms;
    const std::string input = wav_builder::pcm_wav({1, 8000, 8}, noise(1'000'000));
    for (int i = 0; i < kRuns; ++i) {
        SignalPairRun run = paired_run(i);
        SCOPED_TRACE(described(run, i));
        TempDir dir(*parent);
        dir.write("in.wav", input);
        run.cwd = dir.path();
        run.args = {"in.wav", "out.wav"};
        run.env = {{"VPC_DISK_RATE", std::to_string(kDiskRate)}};
        run.stdin_data = "\n\n\n";
        run.after_output = "Halve";
        run.delay = 300ms;
        const SignalPairResult r = test_support::run_with_signal_pair(ZINTO_BINARY, run);
        ASSERT_TRUE(r.sent) << r.out << r.err;
        expect_ended_by_first(run, r);
        // At the least the blocks of the time since the last question, less
        // the start.
        const double converting = std::chrono::duration<double>(r.text_to_first - kStartSlack).count();
        const auto handed = static_cast<std::size_t>(converting * kDiskRate) / kBlockBytes * kBlockBytes;
        const std::string out = dir.read("out.wav");
        ASSERT_GE(out.size(), 44 + handed);
        EXPECT_EQ((out.size() - 44) % kBlockBytes, 0u) << out.size();
        EXPECT_TRUE(out.substr(44) == input.substr(44, out.size() - 44));
    }
}

// The byte at position i of file number `file`, as cached_writes writes it.
std::string cached_writes_bytes(int file, std::size_t count)
{
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>(static_cast<std::uint8_t>((i * 131 + static_cast<std::size_t>(file) * 7) >> 3));
    return bytes;
}

// Ten files' buffers to write out make the write-out long enough that the
// second signal comes in the middle of it.
TEST(EndingSignals, TwoCloseTogetherLeaveEveryCachedFileWhole)
{
    const std::optional<std::string> parent = test_support::reserving_folder();
    if (!parent)
        GTEST_SKIP() << "neither TMPDIR nor /dev/shm lies on a file system that keeps reserved space";
    constexpr int kFiles = 10;
    constexpr std::size_t kFileBytes = 60 * 2048;
    for (int i = 0; i < kRuns; ++i) {
        SignalPairRun run = paired_run(i);
        SCOPED_TRACE(described(run, i));
        TempDir dir(*parent);
        run.cwd = dir.path();
        run.env = {{"VPC_DISK_RATE", "4000000"}};
        run.after_output = "cached";
        run.delay = 20ms;
        const SignalPairResult r = test_support::run_with_signal_pair(CACHED_WRITES_BINARY, run);
        ASSERT_TRUE(r.sent) << r.out << r.err;
        expect_ended_by_first(run, r);
        for (int file = 0; file < kFiles; ++file) {
            // Built by appending: GCC 12 at -O3 warns falsely of an
            // overlapping copy in "F" + std::to_string(file).
            std::string name = "F";
            name += std::to_string(file);
            name += ".BIN";
            const std::string bytes = dir.read(name);
            ASSERT_EQ(bytes.size(), kFileBytes) << "file " << file;
            EXPECT_TRUE(bytes == cached_writes_bytes(file, kFileBytes)) << "file " << file;
        }
        const std::string more = dir.read("MORE.BIN");
        EXPECT_EQ(more.size() % 2048, 0u) << more.size();
        EXPECT_TRUE(more == cached_writes_bytes(kFiles, more.size()));
    }
}

}  // namespace
