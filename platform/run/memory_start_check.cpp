/*
 * Tests the optional start paragraph against conventional memory and words the refusal for one
 * outside it.
 */
#include "platform/run/memory_start_check.h"

#include <cstdio>

#include "platform/pc/memory_map.h"

namespace run {

std::string memory_start_error(const config::Settings& settings)
{
    if (!settings.memory_start || pc::is_conventional_memory_start(*settings.memory_start))
        return {};
    char line[160];
    // The upper bound is exclusive, so the message gives the paragraph before it as the last one
    // accepted.
    std::snprintf(line, sizeof line,
                  "bad value for VPC_MEMORY_START: \"%X\" (the first free paragraph lies from %X to %X, above the "
                  "vector table, the BIOS data and DOS and below video memory)",
                  static_cast<unsigned>(*settings.memory_start), static_cast<unsigned>(pc::kConventionalMemoryStart),
                  static_cast<unsigned>(pc::kConventionalMemoryEnd - 1));
    return line;
}

}  // namespace run
