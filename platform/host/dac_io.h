// Where the DAC's samples come from and where they go on the host: the
// sources and sinks behind VPC_DAC_IN and VPC_DAC_OUT.
//
// Sources: silence (80h), a sine tone, a WAV file and the host's capture
// device. Sinks: nothing, a WAV file and the host's playback device.
//
// The host devices with the virtual clock: a defaulted `host` becomes silence
// or null without a word, since the device cannot follow a clock that jumps.
// An explicit `host` is kept: the device then sets the pace, a capture read
// waiting for its samples and a playback write for room, so such a run goes
// at the speed of the sound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/pc/settings.h"

namespace host {

constexpr std::uint8_t kSilentSample = 0x80;

class SampleSource {
public:
    virtual ~SampleSource() = default;
    // The next count samples, unsigned bytes (80h silence), as the input
    // delivers them at rate_hz; the host device may block until they have
    // arrived.
    virtual void read(std::uint8_t* out, std::size_t count, double rate_hz) = 0;
};

class SampleSink {
public:
    virtual ~SampleSink() = default;
    virtual void write(const std::uint8_t* samples, std::size_t count, double rate_hz) = 0;
    // Completes the output (a WAV file's header, the device's last period)
    // at the end of the run.
    virtual void finish() = 0;
};

// error non-empty: nothing opened, the program refuses at start with that one
// line. notice non-empty: one line for standard error, the run goes on.
std::unique_ptr<SampleSource> open_dac_input(const pc::DacInputSetting& setting, pc::ClockMode clock,
                                             std::string& notice, std::string& error);
std::unique_ptr<SampleSink> open_dac_output(const pc::DacOutputSetting& setting, pc::ClockMode clock,
                                            std::string& notice, std::string& error);

}  // namespace host
