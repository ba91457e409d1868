// One waveform device of Windows' winmm (waveOut for playback, waveIn for
// capture), as pcm_device.h says.
//
// Device names (NAME of host:NAME in VPC_DAC_IN and VPC_DAC_OUT):
// `default` is the wave mapper, Windows' own choice of device; a number is
// the device of that number as winmm counts them, from 0; any other name
// is the first device whose product name (as the sound settings list it,
// cut by winmm at 31 characters) begins with it, letter case as written.
//
// Playback asks winmm for no format conversion of its own and takes the
// rate Windows' audio engine mixes the device at (windows_mix_rate.h),
// else 48000 Hz where the device runs it, else the highest rate of the
// usual ones it runs. Capture lets winmm convert the rate, since Windows' mixer converts
// every capture rate to its own anyway: the DAC's rate is taken as it is
// wherever the device takes it, and its multiples only where not.
//
// Four buffers of a fortieth of a second each go to and come from the
// device; the transfers wait for them on an event that winmm sets whenever
// it is done with one.
#pragma once

// mmsystem.h needs what windows.h declares.
#include <windows.h>
#include <mmsystem.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/audio/pcm_device.h"
#include "platform/host/audio/windows_winmm_library.h"

namespace host {

class WavePcm final : public PcmDevice {
public:
    static std::unique_ptr<WavePcm> open(PcmStream stream, const std::string& device, std::string& why);
    ~WavePcm() override;
    WavePcm(const WavePcm&) = delete;
    WavePcm& operator=(const WavePcm&) = delete;

    bool configure_capture(double rate_hz, std::string& why) override;
    bool configure_playback(std::string& why) override;

    unsigned repeat() const override { return m_repeat; }
    unsigned device_rate_hz() const override { return m_device_rate_hz; }
    std::size_t period_frames() const override { return m_period_frames; }
    const std::string& device() const override { return m_device; }

    bool write_all(const std::uint8_t* frames, std::size_t count, std::string& why) override;
    bool read_all(std::uint8_t* frames, std::size_t count, std::string& why) override;
    void drain() override;

private:
    static constexpr std::size_t kBuffers = 4;

    WavePcm(const winmm::Library* library, PcmStream stream, UINT device_id, std::string device, HANDLE event)
        : m_library(library), m_stream(stream), m_device_id(device_id), m_device(std::move(device)), m_event(event)
    {
    }
    std::string describe(MMRESULT error) const;
    // Opens the device in the format, or with WAVE_FORMAT_QUERY among the
    // flags only asks whether it would.
    MMRESULT open_device(std::size_t frame_bytes, unsigned rate_hz, DWORD flags);
    // Opens the device at the rate and prepares its buffers, the capture
    // buffers handed to the device and the capture started.
    MMRESULT set_up(std::size_t frame_bytes, unsigned rate_hz, DWORD flags);
    MMRESULT hand_over(std::size_t buffer);
    // Until the device is done with the buffer; false, with why, where it
    // keeps it far longer than the buffer lasts.
    bool wait_until_done(std::size_t buffer, std::string& why);
    void close();

    const winmm::Library* m_library;
    PcmStream m_stream;
    UINT m_device_id;
    std::string m_device;
    HANDLE m_event;
    HWAVEOUT m_wave_out = nullptr;
    HWAVEIN m_wave_in = nullptr;
    std::array<WAVEHDR, kBuffers> m_headers{};
    std::array<bool, kBuffers> m_with_device{};
    std::size_t m_prepared = 0;
    std::vector<char> m_memory;
    std::size_t m_next = 0;     // the buffer to fill or to read next
    std::size_t m_read_at = 0;  // capture: the bytes of the next buffer already read
    std::size_t m_frame_bytes = 1;
    unsigned m_repeat = 1;
    unsigned m_device_rate_hz = 0;
    std::size_t m_period_frames = 0;
};

}  // namespace host
