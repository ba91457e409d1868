// VPC_MEMORY_START against the machine's memory map: the first paragraph
// that DOS hands out may lie neither in the vector table, the BIOS data or
// the DOS area below conventional memory nor in video memory above it.
#pragma once

#include <string>

#include "platform/config/settings.h"

namespace run {

// One line naming the setting when its paragraph lies outside
// conventional memory; empty when it fits or was not given.
std::string memory_start_error(const config::Settings& settings);

}  // namespace run
