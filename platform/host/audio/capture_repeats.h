// The rates a capture device is tried at for the DAC's rate: the rate
// itself first, then the smallest whole multiples k that reach 4000 Hz,
// the lowest rate that converting devices take (an ALSA `plug`, and the
// Windows drivers that sit on one), up to the highest rate a device runs.
// What is captured at k times the rate is averaged in groups of k.
#pragma once

#include <vector>

namespace host {

std::vector<unsigned> capture_repeats_to_try(double rate_hz);

}  // namespace host
