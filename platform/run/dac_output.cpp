/*
 * Passes the DAC's played samples and held levels on to a sink that open() makes from the
 * settings, either ahead of time or at the first write.
 */
#include "platform/run/dac_output.h"

#include "platform/devices/dac_io.h"

namespace run {

std::string DacOutput::open()
{
    // Set before the attempt, so that a failed open is not repeated at each write.
    m_tried = true;
    std::string notice, error;
    m_output = devices::open_dac_output(m_settings.dac_out, m_settings.dac_filter, m_settings.clock, m_run_files,
                                        m_notices.late_notice(), notice, error);
    m_notices.say(notice);
    return error;
}

std::string DacOutput::create_host_files() { return m_output ? m_output->create_host_files() : ""; }

void DacOutput::write(const std::uint8_t* samples, std::size_t count, const timing::Cadence& times,
                      std::uint64_t first)
{
    open_if_untried();
    if (m_output)
        m_output->write(samples, count, times, first);
}

void DacOutput::hold_to(timing::Picoseconds t)
{
    // Does not open the output, as a held level alone is no playback.
    if (m_output)
        m_output->hold_to(t);
}

void DacOutput::finish()
{
    if (m_output)
        m_output->finish();
}

}  // namespace run
