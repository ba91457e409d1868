// The host's own sound devices as the DAC's input and output. The device is
// opened when the run starts (so a missing one is known at once) and set up
// at the first transfer, when the DAC's rate is known; a new rate sets it up
// anew. A host thread per device moves one period per call between ALSA and
// a lock-free ring; the program's thread only fills or empties the ring.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/host/alsa_pcm.h"
#include "platform/host/sample_stream.h"

namespace host {

class CaptureRun;
class PlaybackRun;

// A read waits until its samples have arrived. A read that comes after a
// pause longer than the ring lasts (the DAC was not sampling) starts with
// what arrives from then on: the ring's old contents, and the overrun that
// cut them short, are dropped. A device that fails, or delivers nothing for
// two seconds, is reported in one line and the input is silent from then on.
class HostCapture final : public SampleSource {
public:
    HostCapture(std::unique_ptr<AlsaPcm> opened, LateNotice late_notice);
    ~HostCapture() override;
    void read(std::uint8_t* out, std::size_t count, double rate_hz) override;

private:
    void start(double rate_hz);
    void give_up(const std::string& why);

    std::string m_device;
    LateNotice m_late_notice;
    std::unique_ptr<AlsaPcm> m_opened;  // until the first read sets it up
    std::unique_ptr<CaptureRun> m_run;
    double m_rate_hz = 0;
    bool m_silent = false;
    std::chrono::steady_clock::time_point m_last_read;
};

// A write waits while the ring is full. What is left when the DAC stops
// (less than a period) is played after one period without more. A device
// that fails is reported in one line and the output is dropped after that.
class HostPlayback final : public SampleSink {
public:
    HostPlayback(std::unique_ptr<AlsaPcm> opened, LateNotice late_notice);
    ~HostPlayback() override;
    void write(const std::uint8_t* samples, std::size_t count, double rate_hz) override;
    void finish() override;

private:
    void start(double rate_hz);
    void give_up(const std::string& why);

    std::string m_device;
    LateNotice m_late_notice;
    std::unique_ptr<AlsaPcm> m_opened;
    std::unique_ptr<PlaybackRun> m_run;
    double m_rate_hz = 0;
    bool m_dropping = false;
};

}  // namespace host
