// The DAC's output behind VPC_DAC_OUT. One that was asked for opens at the
// start, so that a bad one refuses the run before anything else happens;
// the defaulted one opens when the DAC first plays, so that a program that
// never plays never touches it. It is completed (a WAV file's header) by
// finish. A notice about it (a device that is not there, a file that can
// take no more) goes to the notice channel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/config/settings.h"
#include "platform/host/files/run_files.h"
#include "platform/run/notice_channel.h"
#include "platform/sound/sample_stream.h"
#include "platform/timing/machine_time.h"

namespace run {

class DacOutput {
public:
    DacOutput(const config::Settings& settings, host::RunFiles& run_files, NoticeChannel& notices)
        : m_settings(settings), m_run_files(run_files), m_notices(notices)
    {
    }
    DacOutput(const DacOutput&) = delete;
    DacOutput& operator=(const DacOutput&) = delete;

    // The one line that refuses the run where the output cannot be had;
    // empty when it opened.
    std::string open();
    // Creates a new file that the output opened at the start only checked,
    // once every output of the run has been found good; the line that
    // refuses the run where it cannot, else empty.
    std::string create_host_files();
    // Opens the defaulted device now, where it has not been tried yet, so
    // that a notice about it comes before the program first sounds the DAC.
    void open_if_untried()
    {
        if (!m_tried)
            open();
    }
    // Samples the DAC played: sample i at times.time_of(first + i).
    void write(const std::uint8_t* samples, std::size_t count, const timing::Cadence& times, std::uint64_t first);
    // The DAC has held its last level up to t.
    void hold_to(timing::Picoseconds t);
    // At the end of the run.
    void finish();

private:
    const config::Settings& m_settings;
    host::RunFiles& m_run_files;
    NoticeChannel& m_notices;
    std::unique_ptr<sound::SampleSink> m_output;
    bool m_tried = false;
};

}  // namespace run
