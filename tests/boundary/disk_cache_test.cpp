// The disk cache changes nothing that a program does: every run gives the
// same output files, standard output and error and exit code with
// VPC_DISK_CACHE on as off. Normal runs of all four programs (ZINTO over
// every format and answer set of its benchmark), and runs that meet a full
// disk of each kind: VPC_DISK_FREE, a host file size limit and a small real
// tmpfs, with the edge inside the header (at its first byte where the
// limit counts in KiB or pages), on a write's boundary and inside a write.
//
// The runs' folders lie on a file system that keeps reserved space, where
// the cache gathers writes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/reserving_folder.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_builder.h"
#include "tests/veltron/snd_builder.h"

namespace {

using test_support::TempDir;

// A file the run leaves, and how long it is then.
struct FileAfter {
    std::string name;
    std::size_t size;
};

// One run: a shell command line in a fresh folder that holds the fixtures,
// naming the programs as "$VELTRON", "$MURLEK", "$PELLORA" and "$ZINTO".
struct CacheRun {
    std::string name;
    std::string command;
    std::map<std::string, std::string> env = {};
    // What shows that the run meets the edge it is meant for: its exit code
    // and a text on its standard output (or in a file it writes).
    int exit_code = 0;
    std::string shows = "";
    std::string shown_in = "";  // a file of the folder; empty: standard output
    // A file the run leaves, and how long it is then.
    std::optional<FileAfter> leaves = std::nullopt;
};

// Where the outputs go for a run on a full tmpfs: a tmpfs of that many
// KiB mounted at disk/ in the run's folder, filled up to fill KiB before
// the run, in which the command runs; the fixtures stay outside (../).
struct Tmpfs {
    unsigned size_kib = 0;
    unsigned fill_kib = 0;
};

struct Outcome {
    int exit_code = -1;
    std::string out;
    std::string err;
    std::map<std::string, std::string> files;  // every file of the folder, by relative path
};

std::string resolved(const std::string& path)
{
    char* real = realpath(path.c_str(), nullptr);
    std::string text = real != nullptr ? real : path;
    free(real);
    return text;
}

std::string without_folder(std::string text, const std::string& folder)
{
    for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at))
        text.replace(at, folder.size(), "{dir}");
    return text;
}

// The same bytes every time, of every value.
std::string noise(std::size_t count, std::uint32_t seed)
{
    std::string bytes(count, '\0');
    std::uint32_t x = seed | 1;
    for (char& byte : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        byte = static_cast<char>(x >> 24);
    }
    return bytes;
}

// The formats of ZINTO's benchmark, 2 MB each, with a partial last frame.
struct BenchFormat {
    const char* name;
    std::uint16_t channels;
    std::uint16_t bits;
};
constexpr BenchFormat kBenchFormats[] = {{"s16x2", 2, 16}, {"u8x1", 1, 8},  {"s16x4", 4, 16}, {"s16x8", 8, 16},
                                         {"s24x2", 2, 24}, {"s24x5", 5, 24}, {"s32x2", 2, 32}};
constexpr std::size_t kBenchBytes = 2'000'000;

// u8x1.wav passes ZINTO's default answers unchanged, in 1024-byte blocks
// after the 44-byte header; exact.wav does so into exactly 8192 bytes.
constexpr std::size_t kZintoBlock = 1024;

// Notes of 4094 samples (a .sam of 4096 bytes, a page or 4 KiB exactly), of
// 1000 samples with a loop, and of 40000 (two blocks of the reader's).
std::string three_notes()
{
    snd_builder::File file;
    file.notes.push_back(snd_builder::note(noise(4094, 7)));
    file.notes.push_back(snd_builder::note(noise(1000, 8)).with_sustain(200, 900).with_pitch(40));
    file.notes.push_back(snd_builder::note(noise(40000, 9)).with_pitch(28));
    return snd_builder::compact(file);
}
constexpr std::size_t kFirstSam = 4096;

std::map<std::string, std::string> fixtures()
{
    std::map<std::string, std::string> files;
    for (const BenchFormat& format : kBenchFormats) {
        const std::size_t frame = static_cast<std::size_t>(format.bits / 8 * format.channels);
        const std::size_t bytes = kBenchBytes / frame * frame + frame / 2;
        files[std::string(format.name) + ".wav"] =
            wav_builder::pcm_wav({format.channels, 48000, format.bits}, noise(bytes, format.channels * format.bits));
    }
    files["exact.wav"] = wav_builder::pcm_wav({1, 8000, 8}, noise(8192 - 44, 3));
    files["song.snd"] = three_notes();
    return files;
}

std::map<std::string, std::string> files_in(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = std::filesystem::relative(entry.path(), folder).string();
        files[name] = entry.is_directory() ? "(folder)" : test_support::read_file(entry.path().string());
    }
    return files;
}

// The way to mount a tmpfs of the test's own here: a mount namespace of
// its own, as root or as root of a user namespace; empty where both are
// refused, with why in refusal.
std::string tmpfs_mounter(std::string& refusal)
{
    const TempDir probe;
    for (const std::string unshare : {"unshare -m", "unshare -rm"}) {
        test_support::ProcessOptions options;
        options.cwd = probe.path();
        options.args = {"-c", unshare + " sh -c 'mount -t tmpfs -o size=4k tmpfs .'"};
        const test_support::ProcessResult r = test_support::run_process("/bin/sh", options);
        if (r.exit_code == 0)
            return unshare;
        refusal = r.err;
    }
    return "";
}

// The command line that runs the row's command on a tmpfs of its own and
// keeps what it left there in kept/, with each file's size in 512-byte
// blocks in kept-blocks.txt (so that space still reserved shows).
std::string on_tmpfs(const std::string& mounter, const Tmpfs& tmpfs)
{
    const std::string fill =
        tmpfs.fill_kib ? "head -c " + std::to_string(tmpfs.fill_kib * 1024) + " /dev/zero >filler; " : "";
    return mounter + " sh -c 'mount -t tmpfs -o size=" + std::to_string(tmpfs.size_kib) +
           "k tmpfs disk || exit 97; cd disk; " + fill +
           "sh ../row.sh; status=$?; rm -f filler; "
           "find . -type f -exec stat -c \"%n %b\" {} + | sort >../kept-blocks.txt; "
           "cp -a . ../kept; exit $status'";
}

Outcome run_once(const CacheRun& run, const std::string& parent, const std::string& cache,
                 const std::optional<std::string>& tmpfs_command)
{
    TempDir dir(parent);
    const std::string folder = resolved(dir.path());
    for (const auto& [name, bytes] : fixtures())
        dir.write(name, bytes);
    test_support::ProcessOptions options;
    options.cwd = folder;
    options.env = {{"VELTRON", VELTRON_BINARY}, {"MURLEK", MURLEK_BINARY},  {"PELLORA", PELLORA_BINARY},
                   {"ZINTO", ZINTO_BINARY},     {"VPC_CLOCK", "virtual"}, {"VPC_DAC_IN", "silence"},
                   {"VPC_DAC_OUT", "null"},     {"VPC_DISK_CACHE", cache}};
    for (const auto& [name, value] : run.env)
        options.env[name] = value;
    if (tmpfs_command) {
        dir.write("row.sh", run.command + "\n");
        ::mkdir(dir.file("disk").c_str(), 0755);
        ::mkdir(dir.file("kept").c_str(), 0755);
        options.args = {"-c", *tmpfs_command};
    } else {
        options.args = {"-c", run.command};
    }
    const test_support::ProcessResult r = test_support::run_process("/bin/sh", options);
    return {r.exit_code, without_folder(r.out, folder), without_folder(r.err, folder), files_in(folder)};
}

// Each run with the cache on and off: the same in every respect.
void expect_the_same(const std::vector<CacheRun>& runs, const std::optional<std::string>& mounter = std::nullopt,
                     const std::vector<Tmpfs>& tmpfs = {})
{
    const std::optional<std::string> parent = test_support::reserving_folder();
    if (!parent)
        GTEST_SKIP() << "neither TMPDIR nor /dev/shm lies on a file system that keeps reserved space";
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const CacheRun& run = runs[i];
        SCOPED_TRACE(run.name);
        const std::optional<std::string> command =
            mounter ? std::optional<std::string>(on_tmpfs(*mounter, tmpfs[i])) : std::nullopt;
        const Outcome on = run_once(run, *parent, "on", command);
        const Outcome off = run_once(run, *parent, "off", command);
        EXPECT_EQ(off.exit_code, run.exit_code) << off.err;
        const auto shown_in = off.files.find(run.shown_in);
        const std::string& shown_text = shown_in != off.files.end() ? shown_in->second : off.out;
        EXPECT_NE(shown_text.find(run.shows), std::string::npos)
            << "the run does not show: " << run.shows << "\n" << shown_text;
        if (run.leaves) {
            const auto file = off.files.find(run.leaves->name);
            EXPECT_EQ(file != off.files.end() ? file->second.size() : 0, run.leaves->size) << run.leaves->name;
        }
        EXPECT_EQ(on.exit_code, off.exit_code);
        EXPECT_EQ(on.out, off.out);
        EXPECT_EQ(on.err, off.err);
        EXPECT_EQ(on.files.size(), off.files.size());
        for (const auto& [name, bytes] : off.files) {
            const auto found = on.files.find(name);
            if (found == on.files.end()) {
                ADD_FAILURE() << name << " is left only without the cache";
                continue;
            }
            EXPECT_TRUE(found->second == bytes) << name << ": " << found->second.size() << " bytes with the cache, "
                                                << bytes.size() << " without";
        }
    }
}

std::string zinto(const std::string& input, const std::string& answers)
{
    return "printf '" + answers + "' | \"$ZINTO\" " + input + " out.wav";
}

const std::string kZintoWriteError = "Error writing output .wav file.";
const std::string kMurlekDiskFull = "Disk full - recording halted.";
const std::string kMurlekDiskError = "Disk error - recording deleted.";
const std::string kVeltronDiskFull = "Disk full - halting.";
// PELLORA writes its buffer (item 6), confirms and halts; its screens go to
// screens.txt in the folder of the fixtures.
const std::string kPelloraWrites =
    "VPC_SCREEN_DUMP=$PWD/screens.txt VPC_KEYS='0:6\\r;1:\\r;2:9\\r' \"$PELLORA\" >/dev/null";
const std::string kPelloraError = "Error writing file.";
// MURLEK records 9 s at 11000 Hz: three buffers of 32768 bytes and a last
// one of 500 bytes.
const std::string kMurlekRecords = "VPC_DAC_IN=tone:440 VPC_KEYS='1:x;10:y' \"$MURLEK\" /N take";

TEST(DiskCacheEquality, ZintoOverEveryBenchmarkFormatAndAnswerSet)
{
    const struct {
        const char* name;
        const char* answers;
    } answer_sets[] = {{"mix", "y\\nn\\nn\\n"}, {"narrow", "n\\ny\\nn\\n"}, {"halve", "n\\nn\\ny\\n"},
                       {"all three", "y\\ny\\ny\\n"}};
    std::vector<CacheRun> runs;
    for (const BenchFormat& format : kBenchFormats) {
        for (const auto& answers : answer_sets)
            runs.push_back({std::string(format.name) + " " + answers.name,
                            zinto(std::string(format.name) + ".wav", answers.answers)});
    }
    expect_the_same(runs);
}

TEST(DiskCacheEquality, NormalRunsOfTheOtherPrograms)
{
    expect_the_same({
        {"murlek, rate measured", "VPC_DAC_IN=tone:440 VPC_KEYS='3:x;8:y' \"$MURLEK\" /22050 tone", {}, 0,
         "Recording complete."},
        {"murlek /N", kMurlekRecords, {}, 0, "Recording complete."},
        {"veltron, every output", "mkdir out && \"$VELTRON\" --wav --mod song.snd out", {}, 0, "Done."},
        {"pellora records, plays into a file, writes its buffer",
         "VPC_DAC_IN=tone:1000 VPC_DAC_OUT=wav:played.wav VPC_SCREEN_DUMP=screens.txt "
         "VPC_KEYS='0:1\\r\\r4\\r600\\r2\\r6\\r9\\r' \"$PELLORA\"",
         {}, 0, "", "", FileAfter{"TESTSND.UB", 65526}},
    });
}

TEST(DiskCacheEquality, AtTheDiskFreeSpaceSet)
{
    const auto free = [](std::size_t bytes) { return std::map<std::string, std::string>{{"VPC_DISK_FREE", std::to_string(bytes)}}; };
    const std::string zinto_copy = zinto("u8x1.wav", "\\n\\n\\n");
    const std::string veltron = "\"$VELTRON\" --wav --mod song.snd";
    expect_the_same({
        {"zinto, inside the header", zinto_copy, free(20), 1, kZintoWriteError},
        {"zinto, on a block's boundary", zinto_copy, free(44 + 10 * kZintoBlock), 1, kZintoWriteError},
        {"zinto, inside a block", zinto_copy, free(44 + 10 * kZintoBlock + 300), 1, kZintoWriteError},
        {"murlek, inside the header", kMurlekRecords, free(20), 0, kMurlekDiskError},
        {"murlek, on a buffer's boundary", kMurlekRecords, free(44 + 32768), 0, kMurlekDiskFull},
        {"murlek, inside a buffer", kMurlekRecords, free(44 + 32768 + 5000), 0, kMurlekDiskFull},
        {"veltron, inside the zero word", veltron, free(1), 0, kVeltronDiskFull},
        {"veltron, where the report begins", veltron, free(kFirstSam), 0, "Writing file song.not"},
        {"veltron, inside the samples", veltron, free(kFirstSam / 2), 0, kVeltronDiskFull},
        {"pellora, at the start", kPelloraWrites, free(0), 0, kPelloraError, "screens.txt"},
        {"pellora, inside the buffer", kPelloraWrites, free(30000), 0, kPelloraError, "screens.txt"},
        {"pellora, the buffer exactly", kPelloraWrites, free(65526), 0, "", "",
         FileAfter{"TESTSND.UB", 65526}},
    });
}

// The shell's ulimit -f counts blocks of 512 bytes.
TEST(DiskCacheEquality, AtAHostFileSizeLimit)
{
    const auto limited = [](std::size_t bytes, const std::string& command) {
        return "ulimit -f " + std::to_string(bytes / 512) + " && " + command;
    };
    const std::string zinto_copy = zinto("u8x1.wav", "\\n\\n\\n");
    const std::string veltron = "\"$VELTRON\" --wav --mod song.snd";
    const std::string pellora = "VPC_KEYS='0:6\\r;1:\\r;2:9\\r' \"$PELLORA\" >/dev/null";
    expect_the_same({
        {"zinto, at the header", limited(0, zinto_copy), {}, 1, kZintoWriteError, "", FileAfter{"out.wav", 0}},
        {"zinto, inside a block", limited(10240, zinto_copy), {}, 1, kZintoWriteError, "", FileAfter{"out.wav", 10240}},
        {"zinto, the last block ends at the limit", limited(8192, zinto("exact.wav", "\\n\\n\\n")), {}, 0, "", "",
         FileAfter{"out.wav", 8192}},
        {"murlek, at the header", limited(0, kMurlekRecords), {}, 0, kMurlekDiskError},
        {"murlek, inside a buffer", limited(40960, kMurlekRecords), {}, 0, kMurlekDiskFull, "",
         FileAfter{"take.wav", 40960}},
        {"veltron, at the zero word", limited(0, veltron), {}, 0, kVeltronDiskFull, "", FileAfter{"song.sam", 0}},
        {"veltron, the first sample file exactly", limited(kFirstSam, veltron), {}, 0, "", "",
         FileAfter{"song.sam", kFirstSam}},
        {"veltron, inside the samples", limited(2048, veltron), {}, 0, kVeltronDiskFull, "", FileAfter{"song.sam", 2048}},
        {"pellora, at the start", limited(0, pellora), {}, 0, "", "", FileAfter{"TESTSND.UB", 0}},
        {"pellora, inside the buffer", limited(32768, pellora), {}, 0, "", "", FileAfter{"TESTSND.UB", 32768}},
    });
}

TEST(DiskCacheEquality, OnAFullTmpfs)
{
    std::string refusal;
    const std::string mounter = tmpfs_mounter(refusal);
    if (mounter.empty())
        GTEST_SKIP() << "mounting a tmpfs of the test's own is refused here: " << refusal;
    // A tmpfs holds whole pages of 4 KiB: its edge lies where a file
    // needs one page more than are left.
    const std::string zinto_copy = zinto("../u8x1.wav", "\\n\\n\\n");
    const std::string veltron = "\"$VELTRON\" --wav --mod ../song.snd";
    const std::string pellora = "VPC_SCREEN_DUMP=../screens.txt VPC_KEYS='0:6\\r;1:\\r;2:9\\r' \"$PELLORA\" >/dev/null";
    const std::vector<CacheRun> runs = {
        {"zinto, at the header", zinto_copy, {}, 1, kZintoWriteError, "", FileAfter{"kept/out.wav", 0}},
        {"zinto, inside a block", zinto_copy, {}, 1, kZintoWriteError, "", FileAfter{"kept/out.wav", 32768}},
        {"zinto, the last block fills the disk", zinto("../exact.wav", "\\n\\n\\n"), {}, 0, "", "",
         FileAfter{"kept/out.wav", 8192}},
        {"murlek, at the header", kMurlekRecords, {}, 0, kMurlekDiskError},
        {"murlek, inside a buffer", kMurlekRecords, {}, 0, kMurlekDiskFull, "", FileAfter{"kept/take.wav", 40960}},
        {"veltron, at the zero word", veltron, {}, 0, kVeltronDiskFull, "", FileAfter{"kept/song.sam", 0}},
        {"veltron, the first sample file fills the disk", veltron, {}, 0, "Writing file song.not", "",
         FileAfter{"kept/song.sam", kFirstSam}},
        {"veltron, inside the samples", veltron, {}, 0, kVeltronDiskFull, "", FileAfter{"kept/song3.sam", 4096}},
        {"pellora, at the start", pellora, {}, 0, kPelloraError, "screens.txt", FileAfter{"kept/TESTSND.UB", 0}},
        {"pellora, inside the buffer", pellora, {}, 0, kPelloraError, "screens.txt",
         FileAfter{"kept/TESTSND.UB", 32768}},
    };
    // Before the third note's samples, the first two notes' files take 7
    // pages; the third's first page ends inside its first block.
    const std::vector<Tmpfs> sizes = {{4, 4}, {32, 0}, {8, 0}, {4, 4},  {40, 0},
                                      {4, 4}, {4, 0},  {32, 0}, {4, 4}, {32, 0}};
    expect_the_same(runs, mounter, sizes);
}

}  // namespace
