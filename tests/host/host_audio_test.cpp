// The host's sound devices through ALSA, run without sound hardware: each
// test gives a child process its own ALSA configuration in which `default`
// is a file-backed device, and compares the bytes that went through. What
// the playback device receives is checked against the hold's frames, which
// hold_resampler_test.cpp checks against the areas of the steps.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/sound/hold_resampler.h"
#include "tests/support/run_process.h"
#include "tests/support/s16_words.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::ProcessResult;
using test_support::TempDir;

enum class Device { direct, plug };

void write_asoundrc(const TempDir& dir, const std::string& text)
{
    mkdir(dir.file(".config").c_str(), 0755);
    mkdir(dir.file(".config/alsa").c_str(), 0755);
    dir.write(".config/alsa/asoundrc", text);
}

// `default` as an asym of a file playback PCM (over null, which runs faster
// than real time) and a file capture PCM that reads `input.raw`. Behind a
// plug, rates below 4000 Hz are refused, as on a real machine.
void write_alsa_config(const TempDir& dir, Device device)
{
    const std::string play = "{ type file slave.pcm \"null\" file \"" + dir.file("played.raw") + "\" format \"raw\" }";
    const std::string capture = "{ type file slave.pcm \"null\" file \"/dev/null\" infile \"" + dir.file("input.raw") +
                                "\" format \"raw\" }";
    const auto wrap = [device](const std::string& pcm) {
        return device == Device::plug ? "{ type plug slave.pcm " + pcm + " }" : pcm;
    };
    write_asoundrc(dir, "pcm.!default {\n  type asym\n  playback.pcm " + wrap(play) +
                                           "\n  capture.pcm " + wrap(capture) + "\n}\n");
}

ProcessResult run_probe(const TempDir& dir, std::vector<std::string> args, const std::string& input = "")
{
    test_support::ProcessOptions options;
    options.args = std::move(args);
    options.env = {{"XDG_CONFIG_HOME", dir.file(".config")}, {"HOME", dir.path()}};
    options.stdin_data = input;
    return test_support::run_process(DAC_PROBE_BINARY, options);
}

std::string pattern(std::size_t count)
{
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i)
        bytes += static_cast<char>((i * 37 + i / 256) % 256);
    return bytes;
}

// The device's frames for samples played in equal parts at the rates
// given, timed as the probe times them (each part from the last sample of
// the one before, after a gap held at the last level): the held samples at
// the device's rate, as 16-bit little-endian words.
std::string held_frames(const std::string& samples, const std::vector<double>& rates_hz, double gap_seconds,
                        unsigned device_rate_hz)
{
    const timing::Picoseconds origin = timing::Cadence(0, rates_hz[0]).time_of(1);
    sound::HoldResampler hold(device_rate_hz, origin, 0x80);
    std::vector<double> frames;
    timing::Picoseconds start = 0;
    std::size_t at = 0;
    for (std::size_t part = 0; part < rates_hz.size(); ++part) {
        if (part > 0) {
            start += timing::seconds_to_picoseconds(gap_seconds);
            hold.hold_to(start, frames);
        }
        const timing::Cadence times(start, rates_hz[part]);
        const std::size_t end = samples.size() * (part + 1) / rates_hz.size();
        hold.play(reinterpret_cast<const std::uint8_t*>(samples.data()) + at, end - at, times, 1, frames);
        start = times.time_of(end - at);
        at = end;
    }
    return test_support::s16_words(frames);
}

std::string describe_played(const std::string& played, const std::string& expected)
{
    return std::to_string(played.size()) + " bytes played, " + std::to_string(expected.size()) + " expected";
}

// Directly and through a plug, at the DAC's lowest and highest rates and
// between: the device runs at 48000 Hz, every frame the held samples' mean.
TEST(HostAudio, PlaysTheHeldSamplesAt48000Hz)
{
    for (const Device device : {Device::direct, Device::plug}) {
        for (const std::string rate : {"874.1257631", "2000", "8000", "22050", "3579545"}) {
            const std::string name = std::string(device == Device::plug ? "plug" : "direct") + " at " + rate + " Hz";
            TempDir dir;
            write_alsa_config(dir, device);
            const std::string samples = pattern(5000);
            const ProcessResult result = run_probe(dir, {"play", rate}, samples);
            ASSERT_EQ(result.exit_code, 0) << name << ": " << result.err;
            EXPECT_EQ(result.err, "") << name;
            const std::string expected = held_frames(samples, {std::stod(rate)}, 0, 48000);
            const std::string played = dir.read("played.raw");
            EXPECT_TRUE(played == expected) << name << ": " << describe_played(played, expected);
        }
    }
}

// Exactly as many device samples are read as the input holds: a file
// capture device returns stale bytes after its end. A direct device takes
// every rate as it is; behind a plug, rates below 4000 Hz are raised to
// the smallest multiple it takes.
TEST(HostAudio, CapturesEverySampleAveragedWhereTheRateIsRaised)
{
    const struct {
        Device device;
        double rate_hz;
        unsigned repeat;  // the multiple of the rate that the device is opened at
    } cases[] = {
        {Device::direct, 8000, 1}, {Device::direct, 2000, 1}, {Device::plug, 22050, 1}, {Device::plug, 4000, 1},
        {Device::plug, 3999, 2},   {Device::plug, 2000, 2},   {Device::plug, 1500, 3},
        {Device::plug, 3579545.0 / 4095, 5},
    };
    for (const auto& c : cases) {
        const std::string name =
            std::string(c.device == Device::plug ? "plug" : "direct") + " at " + std::to_string(c.rate_hz) + " Hz";
        TempDir dir;
        write_alsa_config(dir, c.device);
        const std::size_t count = 3000;
        const std::string input = pattern(count * c.repeat);
        dir.write("input.raw", input);
        const ProcessResult result = run_probe(dir, {"capture", std::to_string(c.rate_hz), std::to_string(count)});
        ASSERT_EQ(result.exit_code, 0) << name << ": " << result.err;
        EXPECT_EQ(result.err, "") << name;
        std::string expected;
        for (std::size_t i = 0; i < count; ++i) {
            unsigned sum = 0;
            for (unsigned j = 0; j < c.repeat; ++j)
                sum += static_cast<std::uint8_t>(input[i * c.repeat + j]);
            expected += static_cast<char>((sum + c.repeat / 2) / c.repeat);
        }
        EXPECT_TRUE(result.out == expected) << name << ": " << result.out.size() << " bytes captured";
    }
}

// After a pause longer than the ring lasts, a read starts with what arrives
// from then on (here: further on in the input than the ring could hold),
// never with what waited in the ring.
TEST(HostAudio, CaptureAfterALongPauseDropsWhatWaited)
{
    TempDir dir;
    write_alsa_config(dir, Device::direct);
    const std::string input = pattern(100000);
    dir.write("input.raw", input);
    const ProcessResult result = run_probe(dir, {"capture", "8000", "1000", "700", "1000"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    ASSERT_EQ(result.out.size(), 2000u);
    EXPECT_EQ(result.out.substr(0, 1000), input.substr(0, 1000));
    const std::size_t resumed = input.find(result.out.substr(1000));
    EXPECT_NE(resumed, std::string::npos);
    // The ring holds 4096 samples at 8000 Hz; it was filled up to one period
    // (200 samples) of room.
    EXPECT_GE(resumed, 1000u + 4096u - 200u);
}

// The device is set up once, at its own rate: a new DAC rate goes on in
// the same stream, after the pause between the two held at the last level.
// The file device names its file by the rate it was set up at. The probe
// hands its samples over far faster than they play, so it runs on the
// virtual clock, where a pause waits for room in the ring: on the real
// clock a pause that finds the ring full is taken for a host stall and cut,
// and how full the ring is depends on how soon the device thread ran.
TEST(HostAudio, PlaysOnAtANewRateInTheSameStream)
{
    TempDir dir;
    write_asoundrc(dir, "pcm.!default { type plug slave.pcm { type file slave.pcm \"null\" file \"" +
                            dir.file("played-%r.raw") + "\" format \"raw\" } }\n");
    const std::string samples = pattern(6000);
    const ProcessResult result = run_probe(dir, {"play", "2000,8000", "gap=0.25", "virtual"}, samples);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const std::string expected = held_frames(samples, {2000, 8000}, 0.25, 48000);
    const std::string played = dir.read("played-48000.raw");
    EXPECT_TRUE(played == expected) << describe_played(played, expected);
}

// A device that does not run 48000 Hz without converting is opened at the
// highest rate it runs.
TEST(HostAudio, PlaysAtTheHighestRateWhereTheDeviceDoesNotRun48000Hz)
{
    TempDir dir;
    write_asoundrc(dir, "pcm.!default { type plug slave { pcm { type file slave.pcm \"null\" file \"" +
                            dir.file("played-%r.raw") + "\" format \"raw\" } rate 44100 } }\n");
    const std::string samples = pattern(3000);
    const ProcessResult result = run_probe(dir, {"play", "5966"}, samples);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_FALSE(dir.exists("played-48000.raw"));
    const std::string expected = held_frames(samples, {5966}, 0, 44100);
    const std::string played = dir.read("played-44100.raw");
    EXPECT_TRUE(played == expected) << describe_played(played, expected);
}

// With no device: asked for, the run is refused; as the default, it goes on
// silent with one line; as the default with the virtual clock, silently.
TEST(HostAudio, MissingDeviceRefusesOrFallsBack)
{
    TempDir dir;
    write_asoundrc(dir, "pcm.!default { type hw card 31 }\n");
    const std::string why = "cannot open the ALSA device default: ";
    const struct {
        std::vector<std::string> args;
        int exit_code;
        std::string err_start;  // of the one line; empty: nothing at all
    } cases[] = {
        {{"play", "8000"}, 2, "VPC_DAC_OUT: no playback device: " + why},
        {{"play", "8000", "default"}, 0, "VPC_DAC_OUT: no playback device (" + why},
        {{"play", "8000", "virtual"}, 2, "VPC_DAC_OUT: no playback device: " + why},
        {{"play", "8000", "default", "virtual"}, 0, ""},
        {{"capture", "8000", "4"}, 2, "VPC_DAC_IN: no capture device: " + why},
        {{"capture", "8000", "4", "default"}, 0, "VPC_DAC_IN: no capture device (" + why},
        {{"capture", "8000", "4", "default", "virtual"}, 0, ""},
    };
    for (const auto& c : cases) {
        std::string name;
        for (const std::string& arg : c.args)
            name += arg + ' ';
        const ProcessResult result = run_probe(dir, c.args, "abc");
        EXPECT_EQ(result.exit_code, c.exit_code) << name;
        if (c.err_start.empty()) {
            EXPECT_EQ(result.err, "") << name;
        } else {
            EXPECT_EQ(result.err.rfind(c.err_start, 0), 0u) << name << result.err;
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << name << result.err;
        }
        if (c.args[0] == "capture" && c.exit_code == 0) {
            EXPECT_EQ(result.out, "\x80\x80\x80\x80") << name;
        }
    }
}

// Two named devices beside `default`: host:NAME plays into and captures
// from the one it names and leaves the other untouched; a name that does
// not open refuses the run as an insisted default does.
TEST(HostAudio, NamedDeviceIsTheOneOpened)
{
    TempDir dir;
    std::string config = "pcm.!default { type hw card 31 }\n";
    for (const std::string name : {"first", "second"}) {
        config += "pcm." + name + " {\n  type asym\n  playback.pcm { type file slave.pcm \"null\" file \"" +
                  dir.file(name + "-played.raw") + "\" format \"raw\" }\n  capture.pcm { type file slave.pcm \"null\" "
                  "file \"/dev/null\" infile \"" + dir.file(name + "-input.raw") + "\" format \"raw\" }\n}\n";
    }
    write_asoundrc(dir, config);
    dir.write("first-input.raw", std::string(4000, '\x11'));
    dir.write("second-input.raw", std::string(4000, '\x22'));
    const std::string samples = pattern(3000);

    const ProcessResult played = run_probe(dir, {"play", "8000", "device=second"}, samples);
    ASSERT_EQ(played.exit_code, 0) << played.err;
    EXPECT_EQ(played.err, "");
    EXPECT_TRUE(dir.read("second-played.raw") == held_frames(samples, {8000}, 0, 48000));
    EXPECT_FALSE(dir.exists("first-played.raw"));

    const ProcessResult captured = run_probe(dir, {"capture", "8000", "1000", "device=first"});
    ASSERT_EQ(captured.exit_code, 0) << captured.err;
    EXPECT_EQ(captured.out, std::string(1000, '\x11'));

    const std::vector<std::string> refusals[] = {{"play", "8000", "device=third"},
                                                 {"capture", "8000", "4", "device=third"}};
    for (const std::vector<std::string>& args : refusals) {
        const ProcessResult refused = run_probe(dir, args, "abc");
        EXPECT_EQ(refused.exit_code, 2) << args[0];
        EXPECT_NE(refused.err.find("cannot open the ALSA device third: "), std::string::npos) << refused.err;
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
    }
}

}  // namespace
