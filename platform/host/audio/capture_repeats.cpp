/*
 * Lists ascending multiples of a DAC rate, at most nine, for opening a capture device.
 */
#include "platform/host/audio/capture_repeats.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

constexpr double kLowestPlugRateHz = 4000;
constexpr double kHighestDeviceRateHz = 384000;
constexpr unsigned kMultiplesTried = 8;

}  // namespace

std::vector<unsigned> capture_repeats_to_try(double rate_hz)
{
    std::vector<unsigned> repeats{1};
    // 1000 Hz gives 4, so the list is 1, then 4 to 11.
    const auto first = static_cast<unsigned>(std::max(2.0, std::ceil(kLowestPlugRateHz / rate_hz)));
    for (unsigned k = first; k < first + kMultiplesTried && k * rate_hz <= kHighestDeviceRateHz; ++k)
        repeats.push_back(k);
    return repeats;
}

}  // namespace host
