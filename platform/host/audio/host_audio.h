// The host's own sound devices as the DAC's input and output. A device is
// opened when the run starts (so a missing one is known at once) and set up
// at the first transfer. A host thread per device moves one period per call
// between the device and a lock-free ring; the program's thread only fills
// or empties the ring.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/config/settings.h"
#include "platform/host/audio/pcm_device.h"
#include "platform/sound/hold_resampler.h"
#include "platform/sound/sample_stream.h"
#include "platform/sound/speaker_filter.h"

namespace host {

class CaptureRun;
class PlaybackRun;

// Capture runs at the DAC's rate (or a multiple, see pcm_device.h); a new
// rate sets the device up anew. A read waits until its samples have
// arrived. A read that comes after a pause longer than the ring lasts (the
// DAC was not sampling) starts with what arrives from then on: the ring's
// old contents, and the overrun that cut them short, are dropped. A device
// that fails, or delivers nothing for two seconds, is reported in one line
// and the input is silent from then on.
class HostCapture final : public sound::SampleSource {
public:
    HostCapture(std::unique_ptr<PcmDevice> opened, sound::LateNotice late_notice);
    ~HostCapture() override;
    void read(std::uint8_t* out, std::size_t count, double rate_hz) override;

private:
    void start(double rate_hz);
    void give_up(const std::string& why);

    std::string m_device;
    sound::LateNotice m_late_notice;
    std::unique_ptr<PcmDevice> m_opened;  // until the first read sets it up
    std::unique_ptr<CaptureRun> m_run;
    double m_rate_hz = 0;
    bool m_silent = false;
    std::chrono::steady_clock::time_point m_last_read;
};

// Playback runs at the device's own rate, set up once at the first
// transfer. From its first sample on the stream follows machine time: each
// sample held for its exact time on the DAC's clock, the DAC's last level
// between transfers, as the chip holds it, then the speaker's band where
// asked for. A write waits while the ring is full, and so does a pause on
// the virtual clock, where the device sets the pace. On the real clock
// machine time and the device both follow the wall clock, and a pause the
// device is behind with (the host stalled) is cut: held frames that find
// the ring full are dropped, so that the machine never waits for its own
// silence. Less than a period is played after a period without more, and
// what the ring holds at the end is played out. A device that fails is
// reported in one line and the output is dropped after that.
class HostPlayback final : public sound::SampleSink {
public:
    HostPlayback(std::unique_ptr<PcmDevice> opened, config::DacFilter filter, config::ClockMode clock,
                 sound::LateNotice late_notice);
    ~HostPlayback() override;
    void write(const std::uint8_t* samples, std::size_t count, const timing::Cadence& times, std::uint64_t first) override;
    void hold_to(timing::Picoseconds t) override;
    void finish() override;

private:
    void start(timing::Picoseconds origin);
    // The frames made so far go to the device, through the filter; those
    // that find the ring full are waited for, or dropped.
    void send_frames(bool wait_for_room);
    void give_up(const std::string& why);

    sound::LateNotice m_late_notice;
    config::DacFilter m_filter;
    bool m_pauses_wait;
    std::unique_ptr<PcmDevice> m_opened;  // until the first write sets it up
    std::unique_ptr<PlaybackRun> m_run;
    std::optional<sound::HoldResampler> m_hold;
    std::optional<sound::SpeakerFilter> m_speaker;
    std::vector<double> m_frames;
    std::vector<std::uint8_t> m_bytes;
    bool m_dropping = false;
};

}  // namespace host
