// One ALSA PCM (`default` unless another is named: a device name as ALSA
// knows it, such as `hw:1` or one of an asoundrc), as pcm_device.h says.
//
// For capture alsa-lib may convert the rate; for playback its resampling
// is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/host/audio/linux_alsa_library.h"
#include "platform/host/audio/pcm_device.h"

namespace host {

class AlsaPcm final : public PcmDevice {
public:
    // stream is alsa::kStreamPlayback or alsa::kStreamCapture.
    static std::unique_ptr<AlsaPcm> open(int stream, const std::string& device, std::string& why);
    ~AlsaPcm() override;
    AlsaPcm(const AlsaPcm&) = delete;
    AlsaPcm& operator=(const AlsaPcm&) = delete;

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
