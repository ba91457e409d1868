// Opens the DAC's input and output on the host, as VPC_DAC_IN and
// VPC_DAC_OUT ask.
//
// The host devices with the virtual clock: a defaulted `host` becomes silence
// or null without a word, since the device cannot follow a clock that jumps.
// An explicit `host` is kept: the device then sets the pace, a capture read
// waiting for its samples and a playback write for room, so such a run goes
// at the speed of the sound.
#pragma once

#include <memory>
#include <string>

#include "platform/config/settings.h"
#include "platform/host/files/run_files.h"
#include "platform/sound/sample_stream.h"

namespace devices {

// error non-empty: nothing opened, the program refuses at start with that one
// line. notice non-empty: one line for standard error, the run goes on.
// late_notice: what a host device that fails later in the run says. A WAV
// file is one of run_files.
std::unique_ptr<sound::SampleSource> open_dac_input(const config::DacInputSetting& setting, config::ClockMode clock,
                                             host::RunFiles& run_files, const sound::LateNotice& late_notice, std::string& notice,
                                             std::string& error);
// The filter applies to the host's playback device alone: a file receives
// what the DAC played, a null output nothing.
std::unique_ptr<sound::SampleSink> open_dac_output(const config::DacOutputSetting& setting, config::DacFilter filter,
                                            config::ClockMode clock, host::RunFiles& run_files, const sound::LateNotice& late_notice,
                                            std::string& notice, std::string& error);

}  // namespace devices
