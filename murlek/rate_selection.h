// From the requested sampling rate to a DAC divider: a fixed formula and,
// unless /N was given, a search over measured rates that settles the
// divider whose real rate is closest to the request.
#pragma once

#include <cstdint>
#include <functional>

#include "murlek/options.h"

namespace murlek {

inline constexpr double kDividerNumerator = 357986.5;
inline constexpr double kDividerOffset = 1.276329;
inline constexpr double kKindSDivisor = 1.15;
// A measured rate at or above this does not fit in 16 bits once rounded.
inline constexpr double kHighestStorableRate = 65535.5;
// The DAC holds 12 bits of divider: one step further wraps round to the
// fastest rates, so the search goes no higher.
inline constexpr std::uint16_t kLargestDivider = 0x0FFF;

std::uint16_t divider_for_rate(std::uint16_t rate, MachineKind kind);

struct DividerChoice {
    std::uint16_t divider = 0;
    double measured_rate = 0;
};

// The measured rate of the DAC at a divider.
using RateMeasurement = std::function<double(std::uint16_t divider)>;

// Steps the divider from the start until the measured rate reaches or
// crosses the request, keeps the closer of the last two (the earlier one on
// a tie), then steps up while the rate is too high to store. Stepping down
// ends at divider 1 and stepping up at kLargestDivider, so a DAC whose
// clock is too far off to reach the request ends at the best divider found.
DividerChoice search_divider(double requested_rate, std::uint16_t start_divider, const RateMeasurement& measure);

// Sets the divider and, when the rate is adjusted, the rate: the rounded
// measurement at the chosen divider.
void select_rate(RecorderOptions& options);

}  // namespace murlek
