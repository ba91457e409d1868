// Settings of a machine for in-process tests: the virtual clock, silence at
// the DAC's input and nothing at its output, so that no host device opens.
#pragma once

#include "platform/config/settings.h"

namespace test_support {

inline config::Settings quiet_machine_settings()
{
    config::Settings settings;
    settings.clock = config::ClockMode::virtual_time;
    settings.dac_in.kind = config::DacInputKind::silence;
    settings.dac_in.is_default = false;
    settings.dac_out.kind = config::DacOutputKind::null;
    settings.dac_out.is_default = false;
    return settings;
}

}  // namespace test_support
