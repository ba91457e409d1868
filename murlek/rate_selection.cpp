/*
 * Turns a requested rate into a DAC divider by formula and, if adjustment is on, refines it by
 * measuring. select_rate starts search_divider from the formula's result and hands it a callback
 * that shares one scratch buffer and one tick counter. The rounded measurement at the chosen
 * divider then replaces the requested rate in the options.
 */
#include "murlek/rate_selection.h"

#include <cmath>

#include "murlek/measure_transfer.h"
#include "platform/dos/dos.h"

namespace murlek {

namespace {

double relative_error(double measured, double requested) { return std::abs(measured - requested) / requested; }

}  // namespace

std::uint16_t divider_for_rate(std::uint16_t rate, MachineKind kind)
{
    // The rate must not be 0. For 11000 the quotient is 32.54 and x is 31.27, giving divider 31;
    // for kind S, 31.27 / 1.15 = 27.19 gives 27.
    double x = kDividerNumerator / rate - kDividerOffset;
    if (kind == MachineKind::S)
        x /= kKindSDivisor;
    return static_cast<std::uint16_t>(std::round(x));
}

DividerChoice search_divider(double requested_rate, std::uint16_t start_divider, const RateMeasurement& measure)
{
    DividerChoice current{start_divider, measure(start_divider)};
    DividerChoice previous = current;
    if (requested_rate != current.measured_rate) {
        // The direction is fixed by the first measurement: too slow steps the divider down, too
        // fast steps it up.
        const bool too_slow = requested_rate > current.measured_rate;
        const auto on_far_side = [&](double m) { return too_slow ? requested_rate > m : requested_rate < m; };
        while (on_far_side(current.measured_rate)) {
            if (current.divider == (too_slow ? 1 : kLargestDivider))
                break;
            // Keeps the neighbour on the near side for the comparison below: for a request of
            // 11000, 10900 followed by 11050 settles on 11050, 0.45% off instead of 0.91%.
            previous = current;
            current.divider = static_cast<std::uint16_t>(too_slow ? current.divider - 1 : current.divider + 1);
            current.measured_rate = measure(current.divider);
        }
        if (!(relative_error(current.measured_rate, requested_rate) <
              relative_error(previous.measured_rate, requested_rate)))
            current = previous;
    }
    while (current.measured_rate >= kHighestStorableRate && current.divider < kLargestDivider) {
        ++current.divider;
        current.measured_rate = measure(current.divider);
    }
    return current;
}

void select_rate(RecorderOptions& options)
{
    options.divider = divider_for_rate(options.rate, options.machine_kind);
    if (!options.adjust_rate)
        return;
    const MeasureBuffer buffer = reserve_measure_buffer();
    // One counter for every measurement of the search, however many dividers
    // it tries.
    TickCounter ticks;
    const DividerChoice choice = search_divider(options.rate, options.divider, [&](std::uint16_t divider) {
        return measured_rate(divider, buffer, ticks);
    });
    release_measure_buffer(buffer);
    options.divider = choice.divider;
    options.rate = static_cast<std::uint16_t>(std::round(choice.measured_rate));
}

}  // namespace murlek
