// The DAC's input behind VPC_DAC_IN. One that was asked for opens at the
// start, so that a bad one refuses the run before anything else happens;
// the defaulted one opens when the DAC first takes samples, so that a
// program that never records never touches it. A notice about it (a
// device that is not there, one that fails later) goes to the notice
// channel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/config/settings.h"
#include "platform/host/files/run_files.h"
#include "platform/run/notice_channel.h"
#include "platform/sound/sample_stream.h"

namespace run {

class DacInput {
public:
    DacInput(const config::Settings& settings, host::RunFiles& run_files, NoticeChannel& notices)
        : m_settings(settings), m_run_files(run_files), m_notices(notices)
    {
    }
    DacInput(const DacInput&) = delete;
    DacInput& operator=(const DacInput&) = delete;

    // The one line that refuses the run where the input cannot be had;
    // empty when it opened.
    std::string open();
    // Opens the defaulted device now, where it has not been tried yet, so
    // that a notice about it comes before the program first sounds the DAC.
    void open_if_untried()
    {
        if (!m_tried)
            open();
    }
    // The samples the DAC converts.
    void read(std::uint8_t* out, std::size_t count, double rate_hz);
    // The DAC starts to record.
    void recording_starts();

private:
    const config::Settings& m_settings;
    host::RunFiles& m_run_files;
    NoticeChannel& m_notices;
    std::unique_ptr<sound::SampleSource> m_input;
    bool m_tried = false;
};

}  // namespace run
