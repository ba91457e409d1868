#include "platform/run/dac_input.h"

#include <cassert>

#include "platform/devices/dac_io.h"

namespace run {

std::string DacInput::open()
{
    m_tried = true;
    std::string notice, error;
    m_input = devices::open_dac_input(m_settings.dac_in, m_settings.clock, m_run_files, m_notices.late_notice(),
                                      notice, error);
    m_notices.say(notice);
    return error;
}

void DacInput::read(std::uint8_t* out, std::size_t count, double rate_hz)
{
    open_if_untried();
    // An input that could not be opened refused the run at its start.
    assert(m_input);
    m_input->read(out, count, rate_hz);
}

void DacInput::recording_starts()
{
    if (m_input)
        m_input->recording_starts();
}

}  // namespace run
