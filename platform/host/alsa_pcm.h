// One ALSA PCM (`default` unless another is named), unsigned 8-bit mono, opened for the
// DAC's rate. Where the device refuses that rate (a `plug` device refuses
// anything below 4000 Hz), it is opened at a whole multiple k of the rate:
// playback then repeats each sample k times and capture averages groups of
// k, which is faithful because a DAC holds its value between conversions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/host/alsa_library.h"

namespace host {

class AlsaPcm {
public:
    // Opens the named device without setting it up, to learn whether it is
    // there.
    static std::unique_ptr<AlsaPcm> open(int stream, const std::string& device, std::string& why);
    ~AlsaPcm();
    AlsaPcm(const AlsaPcm&) = delete;
    AlsaPcm& operator=(const AlsaPcm&) = delete;

    // Once per PCM. False, with why, when neither the rate nor any multiple
    // tried is taken.
    bool configure(double rate_hz, std::string& why);

    unsigned repeat() const { return m_repeat; }
    unsigned device_rate_hz() const { return m_device_rate_hz; }
    std::size_t period_frames() const { return m_period_frames; }
    const std::string& device() const { return m_device; }

    // Blocking transfers of whole buffers that recover from over- and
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
    // The loop of both transfers: step(done, left) moves up to left frames
    // from frame done on and answers the frames moved or an error.
    template <class Step>
    bool transfer_all(std::size_t count, std::string& why, Step step);

    const alsa::Library* m_library;
    alsa::Pcm* m_pcm;
    std::string m_device;
    unsigned m_repeat = 1;
    unsigned m_device_rate_hz = 0;
    std::size_t m_period_frames = 0;
};

}  // namespace host
