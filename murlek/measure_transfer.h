// How fast the DAC really samples at a divider: DMA channel 1 counts the
// bytes that the DAC delivers into a scratch buffer while the timer ticks
// out a fixed window.
#pragma once

#include <cstdint>

#include "murlek/tick_counter.h"

namespace murlek {

inline constexpr std::uint32_t kMeasureBufferBytes = 65535;
// Samples per second for each byte counted in a window of 8 ticks.
inline constexpr double kRatePerCountedByte = 2.275813709;
inline constexpr std::uint8_t kLeadTicks = 2;
inline constexpr std::uint8_t kWindowTicks = 8;

struct MeasureBuffer {
    std::uint16_t segment = 0;
};

// From DOS memory; the fatal heap-overflow error when there is none.
MeasureBuffer reserve_measure_buffer();
void release_measure_buffer(MeasureBuffer buffer);

// Where in the buffer a transfer can run without crossing a 64 KiB page,
// and how many bytes of the buffer lie ahead of it in that page.
struct TransferPlace {
    std::uint8_t page = 0;
    std::uint16_t offset = 0;
    std::uint16_t room_bytes = 0;
};
TransferPlace transfer_place(std::uint32_t buffer_physical);

struct TransferCount {
    std::uint16_t bytes = 0;
    // The transfer ran to the end of the room before the window closed, so
    // the count says only that the DAC was at least that fast.
    bool filled_room = false;
};

// One measurement: waits 2 ticks, then counts the bytes of a window of the
// given number of ticks, the tick vector pointing at the counter's handler
// meanwhile. The DMA count is limited to the room ahead, so no byte lands
// outside the buffer.
TransferCount measure_transfer(std::uint16_t divider, MeasureBuffer buffer, TickCounter& ticks,
                               std::uint8_t window_ticks = kWindowTicks);

double count_to_rate(std::uint16_t count);

// The DAC's rate at a divider from a window of 8 ticks; where the DAC fills
// the room before that window closes, from the longest shorter window (4, 2
// or 1 ticks) that it does not fill, with the rate per byte scaled to match.
double measured_rate(std::uint16_t divider, MeasureBuffer buffer, TickCounter& ticks);

}  // namespace murlek
