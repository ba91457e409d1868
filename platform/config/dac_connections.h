// What VPC_DAC_IN and VPC_DAC_OUT connect to the DAC, read from their text:
// the host's sound device (the default PCM or a named one), a generated
// source, a file, or nothing.
#pragma once

#include <optional>
#include <string>

#include "platform/config/settings.h"

namespace config {

// "host", "host:NAME", "silence", "tone:HZ[:PEAK]" or "wav:PATH"; none for
// any other text.
std::optional<DacInputSetting> parse_dac_input(const std::string& text);

// "host", "host:NAME", "null" or "wav:PATH"; none for any other text.
std::optional<DacOutputSetting> parse_dac_output(const std::string& text);

// The forms that each takes, with the tone's ranges, as a refusal lists
// them.
std::string dac_input_forms();
std::string dac_output_forms();

}  // namespace config
