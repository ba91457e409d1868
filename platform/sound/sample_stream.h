// What the DAC reads its samples from and writes them to on the host.
//
// Sources: silence (80h), a sine tone, a WAV file and the host's capture
// device. Sinks: nothing, a WAV file and the host's playback device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/timing/machine_time.h"

namespace sound {

// How a source or sink that fails in the middle of a run says so: one line
// for the user, which the run writes where it cannot land inside a drawn
// screen or on a status line.
using LateNotice = std::function<void(const std::string& line)>;

class SampleSource {
public:
    virtual ~SampleSource() = default;
    // The next count samples, unsigned bytes (80h silence), as the input
    // delivers them at rate_hz; the host device may block until they have
    // arrived.
    virtual void read(std::uint8_t* out, std::size_t count, double rate_hz) = 0;
    // The DAC starts a recording: a source with a beginning (a file) starts
    // again from it; a live or endless one goes on.
    virtual void recording_starts() {}
};

class SampleSink {
public:
    virtual ~SampleSink() = default;
    // Samples as the DAC converts them: sample i at times.time_of(first + i)
    // of machine time, at times.rate_hz().
    virtual void write(const std::uint8_t* samples, std::size_t count, const timing::Cadence& times,
                       std::uint64_t first) = 0;
    // The DAC's output has held its last level up to machine time t.
    virtual void hold_to(timing::Picoseconds) {}
    // Creates what the output still has to create on the host (a new file),
    // once every output of the run has been found good, so that a run that
    // is refused creates nothing; empty, or one line that says why not.
    virtual std::string create_host_files() { return {}; }
    // Completes the output (a WAV file's header, the device's last period)
    // at the end of the run.
    virtual void finish() = 0;
};

}  // namespace sound
