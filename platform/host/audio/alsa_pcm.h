// One ALSA PCM (`default` unless another is named), mono.
//
// Capture is unsigned 8-bit at the DAC's rate. Where the device refuses
// that rate (a `plug` device refuses anything below 4000 Hz), it is opened
// at a whole multiple k of the rate and groups of k are averaged, which is
// faithful because a DAC holds its value between conversions.
//
// Playback is signed 16-bit, little-endian, at a rate the device runs
// without converting it (alsa-lib's resampling is refused): 48000 Hz where
// it runs that, else the highest rate it runs. The DAC's rate is then the
// host's to follow (hold_resampler.h), and no sound server smooths the
// DAC's steps away.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/host/audio/alsa_library.h"

namespace host {

class AlsaPcm {
public:
    // Opens the named device without setting it up, to learn whether it is
    // there.
    static std::unique_ptr<AlsaPcm> open(int stream, const std::string& device, std::string& why);
    ~AlsaPcm();
    AlsaPcm(const AlsaPcm&) = delete;
    AlsaPcm& operator=(const AlsaPcm&) = delete;

    // Once per PCM, one or the other. False, with why, when the device
    // takes none of the rates tried.
    bool configure_capture(double rate_hz, std::string& why);
    bool configure_playback(std::string& why);

    // Capture: the multiple of the DAC's rate the device runs at.
    unsigned repeat() const { return m_repeat; }
    unsigned device_rate_hz() const { return m_device_rate_hz; }
    std::size_t period_frames() const { return m_period_frames; }
    const std::string& device() const { return m_device; }

    // Blocking transfers of count whole frames that recover from over- and
    // underruns; false, with why, on an error that stays.
    bool write_all(const std::uint8_t* frames, std::size_t count, std::string& why);
    bool read_all(std::uint8_t* frames, std::size_t count, std::string& why);
    void drain();

private:
    AlsaPcm(const alsa::Library* library, alsa::Pcm* pcm, std::string device)
        : m_library(library), m_pcm(pcm), m_device(std::move(device))
    {
    }
    std::string describe(int error) const;
    // Sets the device up, ALSA's resampling allowed or not; an ALSA error.
    int set_up(int format, unsigned rate_hz, bool resample);
    // The highest rate the device runs 16-bit mono without resampling; 0
    // where it does not say.
    unsigned highest_playback_rate_hz();
    // The loop of both transfers: step(done, left) moves up to left frames
    // from frame done on and answers the frames moved or an error.
    template <class Step>
    bool transfer_all(std::size_t count, std::string& why, Step step);

    const alsa::Library* m_library;
    alsa::Pcm* m_pcm;
    std::string m_device;
    std::size_t m_frame_bytes = 1;
    unsigned m_repeat = 1;
    unsigned m_device_rate_hz = 0;
    std::size_t m_period_frames = 0;
};

}  // namespace host
