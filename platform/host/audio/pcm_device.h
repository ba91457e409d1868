// One sound device of the host, mono, in one direction: what the DAC's
// input and output (host_audio.h) move their periods through, whatever the
// host system plays and records with.
//
// Capture is unsigned 8-bit at the DAC's rate. Where the device refuses
// that rate, it runs at a whole multiple k of the rate and groups of k are
// averaged (rate_multiple.h), which is faithful because a DAC holds its
// value between conversions.
//
// Playback is signed 16-bit, little-endian, at a rate the device runs
// without converting it: 48000 Hz where it runs that, else the highest
// rate it runs. The DAC's rate is then the host's to follow
// (hold_resampler.h), and no sound server smooths the DAC's steps away.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace host {

enum class PcmStream { playback, capture };

class PcmDevice {
public:
    // Opens the named device without setting it up, to learn whether it is
    // there; null, with why, where it does not open. `default` is the
    // system's own device; what other names mean is the host system's
    // (each system's implementation says).
    static std::unique_ptr<PcmDevice> open(PcmStream stream, const std::string& device, std::string& why);

    virtual ~PcmDevice() = default;

    // Once per device, one or the other. False, with why, when the device
    // takes none of the rates tried.
    virtual bool configure_capture(double rate_hz, std::string& why) = 0;
    virtual bool configure_playback(std::string& why) = 0;

    // Capture: the multiple of the DAC's rate the device runs at.
    virtual unsigned repeat() const = 0;
    virtual unsigned device_rate_hz() const = 0;
    // The frames of one transfer the host thread makes at a time.
    virtual std::size_t period_frames() const = 0;
    virtual const std::string& device() const = 0;

    // Blocking transfers of count whole frames that recover from over- and
    // underruns; false, with why, on an error that stays.
    virtual bool write_all(const std::uint8_t* frames, std::size_t count, std::string& why) = 0;
    virtual bool read_all(std::uint8_t* frames, std::size_t count, std::string& why) = 0;
    // Waits until what was written has been played.
    virtual void drain() = 0;
};

}  // namespace host
