// The WAV file that receives what the DAC played.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/devices/wav_sink.h"
#include "platform/devices/wav_source.h"
#include "platform/host/files/run_files.h"
#include "tests/support/outside_tool.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_builder.h"

namespace {

// What the sink must leave: its header, then the samples.
std::string mono8_file(std::uint32_t rate, const std::string& samples)
{
    return wav_builder::pcm_wav({1, rate, 8}, samples);
}

// A sink that can still write has nothing to say.
void no_late_notice(const std::string& line) { ADD_FAILURE() << "late notice: " << line; }

std::unique_ptr<devices::WavFileSink> create_sink(host::RunFiles& files, const std::string& path)
{
    std::string error;
    auto sink = devices::WavFileSink::create(path, files, no_late_notice, error);
    EXPECT_TRUE(sink) << error;
    // As at the start of a run, once every output has been found good.
    if (sink) {
        EXPECT_EQ(sink->create_host_files(), "");
    }
    return sink;
}

// The file follows the rate alone; the times of the samples do not matter.
void write(sound::SampleSink& sink, const std::string& bytes, double rate_hz)
{
    sink.write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), timing::Cadence(0, rate_hz), 1);
}

// More than one buffer's worth at a rate that is not a whole number: every
// byte as written, the header rate rounded.
TEST(WavSink, WritesTheSamplesAtTheirRateWithTheHeaderCompleted)
{
    test_support::TempDir dir;
    host::RunFiles files;
    std::string samples;
    for (int i = 0; i < 40000; ++i)
        samples += static_cast<char>(i * 7 % 256);
    auto sink = create_sink(files, dir.file("out.wav"));
    write(*sink, samples.substr(0, 1), 3579545.0 / 163);
    write(*sink, samples.substr(1), 3579545.0 / 163);
    sink->finish();
    EXPECT_EQ(dir.read("out.wav"), mono8_file(21960, samples));
}

// Later writes at another rate are held to the first rate, so the file keeps
// to time: at twice the rate every other sample, at half each one twice
// (each file sample takes the value held at its instant).
TEST(WavSink, KeepsTheFirstRateAndHoldsSamplesOfOtherRatesToIt)
{
    test_support::TempDir dir;
    host::RunFiles files;
    auto sink = create_sink(files, dir.file("out.wav"));
    write(*sink, "ab", 8000);
    write(*sink, "cdef", 16000);
    write(*sink, "gh", 4000);
    write(*sink, "ij", 8000);
    sink->finish();
    EXPECT_EQ(dir.read("out.wav"), mono8_file(8000, "abcegghhij"));
}

// A new file is an empty recording from the start; a file that was there
// stays as it was until the first samples come.
TEST(WavSink, ANewFileStartsEmptyAndAnOldOneIsKeptUntilTheFirstSamples)
{
    test_support::TempDir dir;
    host::RunFiles files;
    create_sink(files, dir.file("out.wav"))->finish();
    EXPECT_EQ(dir.read("out.wav"), mono8_file(8000, ""));

    dir.write("old.wav", "older bytes, longer than a header of 44 bytes");
    create_sink(files, dir.file("old.wav"))->finish();
    EXPECT_EQ(dir.read("old.wav"), "older bytes, longer than a header of 44 bytes");
    auto sink = create_sink(files, dir.file("old.wav"));
    write(*sink, "ab", 8000);
    sink->finish();
    EXPECT_EQ(dir.read("old.wav"), mono8_file(8000, "ab"));

    std::string error;
    EXPECT_FALSE(devices::WavFileSink::create(dir.file("no/such/folder.wav"), files, no_late_notice, error));
    EXPECT_EQ(error, "cannot create " + dir.file("no/such/folder.wav") + ": No such file or directory");
}

// Until the run has found all its outputs good, a new file is only planned:
// a run refused meanwhile leaves none, and no other output of the run takes
// the path.
TEST(WavSink, ANewFileIsCreatedOnlyOnceTheRunsOutputsAreGood)
{
    test_support::TempDir dir;
    host::RunFiles files;
    std::string error;
    auto sink = devices::WavFileSink::create(dir.file("new.wav"), files, no_late_notice, error);
    ASSERT_TRUE(sink) << error;
    EXPECT_FALSE(dir.exists("new.wav"));
    const host::OutputFile other =
        files.open_output(host::host_file_system(), dir.file("new.wav"), host::FileHolder::screen_dump);
    EXPECT_EQ(host::refusal_reason(other), "it is the file that VPC_DAC_OUT writes");
    EXPECT_FALSE(dir.exists("new.wav"));
    sink.reset();
    EXPECT_FALSE(dir.exists("new.wav")) << "a refused run";

    sink = devices::WavFileSink::create(dir.file("new.wav"), files, no_late_notice, error);
    ASSERT_TRUE(sink) << error;
    EXPECT_EQ(sink->create_host_files(), "");
    EXPECT_EQ(dir.read("new.wav"), mono8_file(8000, ""));
}

// The output never replaces the file that the input reads, by whatever
// path; and a file being written is not read as input.
TEST(WavSink, RefusesTheInputFileAndIsNotReadAsInput)
{
    test_support::TempDir dir;
    const std::string input = mono8_file(8000, "abc");
    dir.write("in.wav", input);
    ASSERT_EQ(symlink(dir.file("in.wav").c_str(), dir.file("link.wav").c_str()), 0);
    std::string error;
    {
        host::RunFiles files;
        {
            auto source = devices::WavFileSource::open(dir.file("in.wav"), files, error);
            ASSERT_TRUE(source) << error;
        }
        EXPECT_FALSE(devices::WavFileSink::create(dir.file("link.wav"), files, no_late_notice, error)) << "not even once it is closed";
        EXPECT_EQ(error, "cannot create " + dir.file("link.wav") + ": it is the file that VPC_DAC_IN reads");
        EXPECT_EQ(dir.read("in.wav"), input);
    }
    host::RunFiles files;
    auto sink = create_sink(files, dir.file("in.wav"));
    ASSERT_TRUE(sink);
    EXPECT_FALSE(devices::WavFileSource::open(dir.file("link.wav"), files, error));
    EXPECT_EQ(error, "cannot read " + dir.file("link.wav") + ": it is the file that VPC_DAC_OUT writes");
}

// A write that the host refuses is told once, through the late notice that
// the run shows once its screen is gone, and nothing more is written.
TEST(WavSink, AFailedWriteIsOneLateNotice)
{
    test_support::TempDir dir;
    ASSERT_EQ(symlink("/dev/full", dir.file("full.wav").c_str()), 0);
    host::RunFiles files;
    std::vector<std::string> notices;
    std::string error;
    auto sink = devices::WavFileSink::create(
        dir.file("full.wav"), files, [&notices](const std::string& line) { notices.push_back(line); }, error);
    ASSERT_TRUE(sink) << error;
    write(*sink, "ab", 8000);
    write(*sink, "cd", 8000);
    sink->finish();
    EXPECT_EQ(notices, std::vector<std::string>{"VPC_DAC_OUT: cannot write " + dir.file("full.wav") +
                                                ": No space left on device; the rest of the sound is not written"});
}

// A process that dies while it writes still leaves a file whose header
// covers every sample that was written.
TEST(WavSink, HeaderIsCompletedWhenTheProcessEndsAbnormally)
{
    const struct {
        const char* name;
        int signal_number;  // 0: exit() without finishing
    } endings[] = {{"exit", 0}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"abort", SIGABRT}, {"fault", SIGSEGV}};
    for (const auto& ending : endings) {
        test_support::TempDir dir;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            host::RunFiles files;
            auto sink = create_sink(files, dir.file("out.wav"));
            write(*sink, std::string(20000, 'x'), 11025);
            write(*sink, "yz", 11025);
            if (ending.signal_number == 0)
                std::exit(0);
            raise(ending.signal_number);
            _exit(99);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (ending.signal_number != 0) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == ending.signal_number) << ending.name;
        }
        const std::string expected = mono8_file(11025, std::string(20000, 'x') + "yz");
        EXPECT_TRUE(dir.read("out.wav") == expected) << ending.name;
    }
}

TEST(WavSink, SoxReadsTheFile)
{
    REQUIRE_TOOL("sox");
    test_support::TempDir dir;
    host::RunFiles files;
    auto sink = create_sink(files, dir.file("out.wav"));
    write(*sink, std::string(1000, '\x90'), 22050);
    sink->finish();
    test_support::ProcessOptions options;
    options.args = {"sox", "--i", dir.file("out.wav")};
    const test_support::ProcessResult info = test_support::run_process("/usr/bin/env", options);
    EXPECT_EQ(info.exit_code, 0) << info.err;
    EXPECT_NE(info.out.find("Sample Rate    : 22050"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("1000 samples"), std::string::npos) << info.out;
}

}  // namespace
