// The host's sound devices on Windows, run under Wine without sound hardware:
// winmm goes to Wine's ALSA driver. Wine's libasound takes its environment
// from the process Wine started with, so ctest gives it the tests'
// configuration (wine-alsa.conf beside this file, through ALSA_CONFIG_PATH,
// with Wine's PulseAudio driver off so that a sound server on the machine does
// not take ALSA's place), which reads sound.conf in the current folder: each
// test runs the probe in a folder of its own with a configuration of its own,
// in which `default` is file-backed as on Linux. The system's configuration is
// not read, so the configurations name no device of it (not even `null`). On
// Windows itself, or under Wine outside ctest, the tests are skipped.
//
// Wine's driver reads a capture device with transfers larger than what
// alsa-lib's file device takes from its input file at once (twice its
// buffer), so capture goes through a plug that converts the file's 16-bit words to the
// 8-bit samples asked for; that path reads the file in pieces that it does not
// keep in order, so capture is checked with a file of one level throughout.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/files/windows_paths.h"
#include "platform/sound/hold_resampler.h"
#include "tests/support/s16_words.h"
#include "tests/support/temp_dir.h"
#include "tests/windows/piped_run.h"

namespace {

using test_support::TempDir;

using test_support::PipedRun;

// Runs the probe in the folder, its standard error read through a pipe.
// What Wine's ALSA library itself prints goes to the test's own output.
PipedRun run_probe(const TempDir& dir, const std::vector<std::string>& args)
{
    std::wstring command = L"\"" + *host::windows_path(WAVE_PROBE_BINARY) + L"\"";
    for (const std::string& arg : args)
        command += L" " + *host::windows_path(arg);
    const std::wstring folder = *host::windows_path(dir.path());
    return test_support::run_piped(command, test_support::PipedStream::error, folder.c_str());
}

void write_sound_config(const TempDir& dir, const std::string& text) { dir.write("sound.conf", text); }

// `default` as an asym of a file playback PCM that writes played.raw and a
// capture PCM that reads input.raw, 16-bit words, through a plug.
void write_file_devices(const TempDir& dir)
{
    write_sound_config(dir, "pcm.!default {\n  type asym\n  playback.pcm { type file slave.pcm { type null } file "
                            "\"played.raw\" format \"raw\" }\n  capture.pcm { type plug slave { pcm { type file "
                            "slave.pcm { type null } file \"/dev/null\" infile \"input.raw\" format \"raw\" } "
                            "format S16_LE } }\n}\n");
}

std::string pattern(std::size_t count)
{
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i)
        bytes += static_cast<char>((i * 37 + i / 256) % 256);
    return bytes;
}

// The device's frames for samples played at the rate from a divider write
// at time 0: the held samples at 48000 Hz, as 16-bit little-endian words.
std::string held_frames(const std::string& samples, double rate_hz)
{
    const timing::Cadence times(0, rate_hz);
    sound::HoldResampler hold(48000, times.time_of(1), 0x80);
    std::vector<double> frames;
    hold.play(reinterpret_cast<const std::uint8_t*>(samples.data()), samples.size(), times, 1, frames);
    return test_support::s16_words(frames);
}

// The 16-bit frames other than silence. Where the probe's device thread
// comes late (a loaded machine), Wine's driver plays silence meanwhile, as
// Windows' own mixer does, and the device receives those frames too.
std::string sounding_frames(const std::string& frames)
{
    std::string sounding;
    for (std::size_t i = 0; i + 1 < frames.size(); i += 2) {
        if (frames[i] != 0 || frames[i + 1] != 0)
            sounding += frames.substr(i, 2);
    }
    return sounding;
}

class WindowsAudio : public testing::Test {
protected:
    void SetUp() override
    {
        const char* config = std::getenv("ALSA_CONFIG_PATH");
        if (config == nullptr || std::string(config) != WINE_ALSA_CONFIG)
            GTEST_SKIP() << "needs Wine's ALSA driver with the tests' configuration, as ctest runs it";
    }

    TempDir m_dir;
};

// Both default devices open, each taken as the default, and carry the
// samples. ctest runs this test alone before the other sound tests of a new
// Wine prefix: Wine's sound driver gives a device it meets for the first time
// a new identity and stores it in the registry without a lock, so processes
// that meet the device at once each keep an identity of their own, only the
// one stored last stays the device's, and the others cannot open it ("The
// driver was not enabled").
TEST_F(WindowsAudio, BothDefaultDevicesOpenFirstAndAlone)
{
    write_file_devices(m_dir);
    std::string input;
    for (int i = 0; i < 1000; ++i)
        input += std::string("\x00\xB3", 2);  // the 8-bit sample 33h
    m_dir.write("input.raw", input);
    m_dir.write("samples.raw", pattern(100));
    const PipedRun played = run_probe(m_dir, {"play", "8000", "samples.raw"});
    EXPECT_EQ(played.exit_code, 0u);
    EXPECT_EQ(played.text, "");
    EXPECT_TRUE(sounding_frames(m_dir.read("played.raw")) == sounding_frames(held_frames(pattern(100), 8000)));
    const PipedRun captured = run_probe(m_dir, {"capture", "8000", "4", "captured.raw"});
    EXPECT_EQ(captured.exit_code, 0u);
    EXPECT_EQ(captured.text, "");
    EXPECT_EQ(m_dir.read("captured.raw"), "\x33\x33\x33\x33");
}

// At the DAC's lowest and highest rates and between: the device runs at
// 48000 Hz, every frame the held samples' mean, as on Linux, with no frame
// lost (the silence that Wine adds where the probe came late aside).
TEST_F(WindowsAudio, PlaysTheHeldSamplesAt48000Hz)
{
    write_file_devices(m_dir);
    for (const std::string rate : {"874.1257631", "8000", "3579545"}) {
        // A quarter of a second at most, since the device plays in real time.
        const std::string samples = pattern(std::min<std::size_t>(4000, static_cast<std::size_t>(std::stod(rate) / 4)));
        m_dir.write("samples.raw", samples);
        const PipedRun run = run_probe(m_dir, {"play", rate, "samples.raw"});
        ASSERT_EQ(run.exit_code, 0u) << rate << ": " << run.text;
        EXPECT_EQ(run.text, "") << rate;
        const std::string expected = held_frames(samples, std::stod(rate));
        const std::string played = m_dir.read("played.raw");
        EXPECT_GE(played.size(), expected.size()) << rate;
        EXPECT_TRUE(sounding_frames(played) == sounding_frames(expected))
            << rate << ": " << played.size() << " bytes played, " << expected.size() << " expected";
    }
}

// The DAC's input takes the file's level at each rate asked for, never the
// silence that a capture which fails or stalls falls back to.
TEST_F(WindowsAudio, CapturesFromTheDevice)
{
    write_file_devices(m_dir);
    // The 16-bit word of the 8-bit sample 33h.
    std::string input;
    for (int i = 0; i < 100000; ++i)
        input += std::string("\x00\xB3", 2);
    m_dir.write("input.raw", input);
    for (const std::string rate : {"2000", "8000", "22050"}) {
        const PipedRun run = run_probe(m_dir, {"capture", rate, "1500", "captured.raw"});
        ASSERT_EQ(run.exit_code, 0u) << rate << ": " << run.text;
        EXPECT_EQ(run.text, "") << rate;
        EXPECT_EQ(m_dir.read("captured.raw"), std::string(1500, '\x33')) << rate;
    }
}

// Where no device opens (a sound card that is not there, so that Wine's
// driver finds none): asked for, the run is refused; as the default, it
// goes on silent with one line.
TEST_F(WindowsAudio, MissingDeviceRefusesOrFallsBack)
{
    write_sound_config(m_dir, "pcm.!default { type hw card 31 }\n");
    m_dir.write("samples.raw", pattern(100));
    const struct {
        std::vector<std::string> args;
        DWORD exit_code;
        std::string err;
    } cases[] = {
        {{"play", "8000", "samples.raw"},
         2,
         "VPC_DAC_OUT: no playback device: cannot open the waveOut device default: Windows has no waveOut device\n"},
        {{"play", "8000", "samples.raw", "default"},
         0,
         "VPC_DAC_OUT: no playback device (cannot open the waveOut device default: Windows has no waveOut "
         "device), the DAC's output is not played\n"},
        {{"capture", "8000", "4", "captured.raw"},
         2,
         "VPC_DAC_IN: no capture device: cannot open the waveIn device default: Windows has no waveIn device\n"},
        {{"capture", "8000", "4", "captured.raw", "default"},
         0,
         "VPC_DAC_IN: no capture device (cannot open the waveIn device default: Windows has no waveIn device), "
         "the DAC's input is silent\n"},
    };
    for (const auto& c : cases) {
        const PipedRun run = run_probe(m_dir, c.args);
        EXPECT_EQ(run.exit_code, c.exit_code) << c.err;
        EXPECT_EQ(run.text, c.err);
    }
    EXPECT_EQ(m_dir.read("captured.raw"), "\x80\x80\x80\x80");
}

// On a Windows without winmm.dll the programs still start, and a default
// device is silence or nothing with one line. ctest runs this test alone,
// with Wine's winmm turned off; where winmm is there, it is skipped.
TEST_F(WindowsAudio, WithoutWinmmADefaultDeviceIsSilentWithOneLine)
{
    if (const HMODULE winmm = LoadLibraryExW(L"winmm.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32); winmm != nullptr) {
        FreeLibrary(winmm);
        GTEST_SKIP() << "winmm.dll is there";
    }
    m_dir.write("samples.raw", pattern(100));
    const PipedRun played = run_probe(m_dir, {"play", "8000", "samples.raw", "default"});
    EXPECT_EQ(played.exit_code, 0u);
    EXPECT_EQ(played.text, "VPC_DAC_OUT: no playback device (winmm.dll cannot be loaded: Windows error 126), the "
                          "DAC's output is not played\n");
    const PipedRun captured = run_probe(m_dir, {"capture", "8000", "4", "captured.raw", "default"});
    EXPECT_EQ(captured.exit_code, 0u);
    EXPECT_EQ(captured.text, "VPC_DAC_IN: no capture device (winmm.dll cannot be loaded: Windows error 126), the "
                            "DAC's input is silent\n");
    EXPECT_EQ(m_dir.read("captured.raw"), "\x80\x80\x80\x80");
}

// A device by its number or by the start of its product name (Wine names
// its ALSA default "Out: default" and "In: default") is the one opened; a
// name that no device has refuses the run.
TEST_F(WindowsAudio, NamedDeviceIsTheOneOpened)
{
    write_file_devices(m_dir);
    std::string input;
    for (int i = 0; i < 10000; ++i)
        input += std::string("\x00\xDA", 2);  // the 8-bit sample 5Ah
    m_dir.write("input.raw", input);
    const std::string samples = pattern(2000);
    m_dir.write("samples.raw", samples);
    for (const std::string name : {"0", "Out"}) {
        DeleteFileW(host::windows_path(m_dir.file("played.raw"))->c_str());
        const PipedRun run = run_probe(m_dir, {"play", "8000", "samples.raw", "device=" + name});
        ASSERT_EQ(run.exit_code, 0u) << name << ": " << run.text;
        EXPECT_TRUE(sounding_frames(m_dir.read("played.raw")) == sounding_frames(held_frames(samples, 8000)))
            << name;
    }
    for (const std::string name : {"0", "In"}) {
        const PipedRun run = run_probe(m_dir, {"capture", "8000", "400", "captured.raw", "device=" + name});
        ASSERT_EQ(run.exit_code, 0u) << name << ": " << run.text;
        EXPECT_EQ(m_dir.read("captured.raw"), std::string(400, '\x5A')) << name;
    }
    const PipedRun played = run_probe(m_dir, {"play", "8000", "samples.raw", "device=Speakers"});
    EXPECT_EQ(played.exit_code, 2u);
    EXPECT_EQ(played.text,
              "VPC_DAC_OUT: no playback device: cannot open the waveOut device Speakers: Windows has no such waveOut "
              "device\n");
    const PipedRun captured = run_probe(m_dir, {"capture", "8000", "4", "captured.raw", "device=7"});
    EXPECT_EQ(captured.exit_code, 2u);
    EXPECT_EQ(captured.text,
              "VPC_DAC_IN: no capture device: cannot open the waveIn device 7: Windows has no such waveIn device\n");
}

}  // namespace
