/*
 * Works out the timer's count and output ticks from the times that callers pass in, instead of
 * stepping a counter. m_cadence divides time into periods, and m_ticks_done says how many of them
 * have been reported. run_to reports those that have come due, next_event gives the time of the
 * following one, and a completed divisor write starts both afresh.
 */
#include "platform/pc/pit8253.h"

#include "platform/pc/not_handled.h"

namespace pc {

namespace {

constexpr int kAccessLatch = 0;
constexpr int kAccessLow = 1;
constexpr int kAccessHigh = 2;

}  // namespace

Pit8253::Pit8253() { restart(0); }

void Pit8253::restart(Picoseconds now)
{
    m_cadence = Cadence(now, kInputHz / divisor());
    m_ticks_done = 0;
}

std::uint16_t Pit8253::current_count(Picoseconds now) const
{
    // The count runs down from the divisor once per input cycle. Less than
    // one period (at most 2^16 cycles) has passed, so the product stays far
    // below 2^63.
    constexpr auto kInputCyclesPerSecond = static_cast<Picoseconds>(kInputHz);
    const Picoseconds into_period = now - m_cadence.time_of(m_cadence.count_by(now));
    const Picoseconds cycles_in = into_period * kInputCyclesPerSecond / kPicosecondsPerSecond;
    const auto cycles = static_cast<std::uint32_t>(cycles_in) % divisor();
    // With a divisor of 1000 the count goes from 1000 down to 1 and then starts over. A full 65536
    // does not fit in 16 bits and reads as 0.
    return static_cast<std::uint16_t>(divisor() - cycles);
}

std::uint8_t Pit8253::read(std::uint8_t offset, Picoseconds now)
{
    if (offset != 0)
        return 0xFF;
    // A latched count serves both byte reads, so time passing between them cannot mix two counts.
    // The high byte's read releases it.
    const std::uint16_t count = m_latched ? m_latch : current_count(now);
    const bool high = m_read_high_next;
    m_read_high_next = !m_read_high_next;
    if (high)
        m_latched = false;
    return high ? static_cast<std::uint8_t>(count >> 8) : static_cast<std::uint8_t>(count & 0xFF);
}

void Pit8253::write(std::uint8_t offset, std::uint8_t value, Picoseconds now)
{
    if (offset == 3) {
        if ((value >> 6) != 0)
            return;  // channels 1 and 2 are not modelled
        const int access = (value >> 4) & 3;
        if (access == kAccessLatch) {
            m_latch = current_count(now);
            m_latched = true;
            m_read_high_next = false;
            return;
        }
        const int mode = (value >> 1) & 7;
        if (mode != 2 && mode != 3 && mode != 6 && mode != 7)
            log_not_handled("timer channel 0 mode other than 2 or 3");
        m_access = access;
        m_high_next = access == kAccessHigh;
        return;
    }
    if (offset != 0)
        return;
    // Ticks due under the old divisor are reported first, since restart sets m_ticks_done to 0 and
    // they would be lost.
    run_to(now);
    if (m_access == kAccessLow) {
        m_divisor = value;
    } else if (m_access == kAccessHigh) {
        m_divisor = static_cast<std::uint16_t>(value << 8);
    } else if (!m_high_next) {
        // The low byte alone does not restart the cadence; that waits for the high byte. Writing
        // 34h and then 12h gives 1234h.
        m_divisor = static_cast<std::uint16_t>((m_divisor & 0xFF00) | value);
        m_high_next = true;
        return;
    } else {
        m_divisor = static_cast<std::uint16_t>((m_divisor & 0x00FF) | (value << 8));
        m_high_next = false;
    }
    restart(now);
}

void Pit8253::run_to(Picoseconds t)
{
    const std::uint64_t due = m_cadence.count_by(t);
    while (m_ticks_done < due) {
        // Counted before the callback, so that next_event called from inside it already gives the
        // following tick.
        ++m_ticks_done;
        if (m_on_output)
            m_on_output();
    }
}

Picoseconds Pit8253::next_event() const { return m_cadence.time_of(m_ticks_done + 1); }

}  // namespace pc
