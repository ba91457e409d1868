/*
 * Works the DAC out lazily. A register access first brings the chip to the present through run_to,
 * which turns elapsed time into a number of due samples and moves them in chunks between the DMA
 * lines and the input or output. The control register picks the direction, the divider the rate.
 * m_samples_done counts from the start of m_cadence, so restart sets both together.
 */
#include "platform/pc/tandy_dac.h"

#include <algorithm>

#include "platform/config/settings.h"
#include "platform/pc/not_handled.h"

namespace pc {

namespace {

constexpr std::size_t kChunkSamples = 65536;
constexpr std::uint8_t kAmplitudeShift = 5;
constexpr std::uint8_t kMaxAmplitude = 7;

}  // namespace

TandyDac::TandyDac(Kind kind, double crystal_ppm)
    : m_kind(kind), m_clock_hz(kClockHz * (1.0 + crystal_ppm / 1e6)), m_chunk(kChunkSamples)
{
}

std::uint16_t TandyDac::divider() const
{
    // The high byte also carries the amplitude in its top three bits, so only its low four count
    // here: high E1h with low 2Ah gives 12Ah.
    return static_cast<std::uint16_t>(((m_divider_high & 0x0F) << 8) | m_divider_low);
}

double TandyDac::play_rate_hz() const
{
    // A divider of 0 counts a full 4096.
    const double d = divider() == 0 ? 4096.0 : divider();
    return m_clock_hz / d;
}

double TandyDac::record_rate_hz() const
{
    // The added 13 cycles keep the quotient finite for a divider of 0. A divider of 100 takes 1013
    // cycles per sample on Kind::T, 1163 otherwise.
    const double d = divider();
    const double cycles = m_kind == Kind::T ? 10.0 * d + 13.0 : 11.5 * d + 13.0;
    return m_clock_hz / cycles;
}

bool TandyDac::running() const
{
    const std::uint8_t mode = m_control & kModeMask;
    return (m_control & kDmaEnable) && (mode == kModeRecord || mode == kModePlay);
}

double TandyDac::rate_hz() const
{
    return (m_control & kModeMask) == kModePlay ? play_rate_hz() : record_rate_hz();
}

void TandyDac::restart(Picoseconds now)
{
    m_cadence = Cadence(now, rate_hz());
    m_samples_done = 0;
    m_last_run = now;
}

std::uint8_t TandyDac::read(std::uint8_t offset, Picoseconds now)
{
    run_to(now);
    switch (offset) {
    // The interrupt bit reads back the pending flag, not the bit last written.
    case 0: return static_cast<std::uint8_t>((m_control & ~kInterruptFlag) | (m_flag ? kInterruptFlag : 0));
    case 1: return m_last_sample;
    case 2: return m_divider_low;
    default: return m_divider_high;
    }
}

void TandyDac::write(std::uint8_t offset, std::uint8_t value, Picoseconds now)
{
    // Samples due before this write must still move under the old mode, rate and amplitude.
    run_to(now);
    switch (offset) {
    case 0: {
        const bool was_running = running();
        const std::uint8_t old_mode = m_control & kModeMask;
        m_control = value;
        if ((value & kModeMask) < kModeRecord && (value & kDmaEnable))
            log_not_handled("DAC DMA in a mode other than record or play");
        // Writing the bit as 0 acknowledges the interrupt; writing 1 leaves a pending flag
        // standing and lets terminal_count set it.
        if (!(value & kInterruptFlag))
            m_flag = false;
        // Rewriting the same mode while running keeps the cadence, so an acknowledge in
        // mid-transfer does not shift the sample times.
        if (running() && (!was_running || old_mode != (value & kModeMask))) {
            restart(now);
            if ((value & kModeMask) == kModeRecord && m_lines.recording_starts)
                m_lines.recording_starts();
        }
        update_interrupt_line();
        return;
    }
    case 1: return;
    case 2: m_divider_low = value; break;
    default: m_divider_high = value; break;
    }
    if (running())
        restart(now);
}

void TandyDac::terminal_count()
{
    if (m_control & kInterruptFlag)
        m_flag = true;
    update_interrupt_line();
}

void TandyDac::update_interrupt_line()
{
    const bool level = m_flag && (m_control & kInterruptEnable);
    // Only changes of level are passed on, so callers may update as often as they like.
    if (level != m_line) {
        m_line = level;
        if (m_lines.interrupt)
            m_lines.interrupt(level);
    }
}

void TandyDac::run_to(Picoseconds t)
{
    if (t <= m_last_run)
        return;
    m_last_run = t;
    if (running()) {
        // With 100 samples done and 130 due by t, first is 101 and due is 30.
        const std::uint64_t first = m_samples_done + 1;
        const std::uint64_t due = m_cadence.count_by(t) - m_samples_done;
        // Counts the full amount even if the DMA takes less, so missed samples are not made up
        // later.
        m_samples_done += due;
        if ((m_control & kModeMask) == kModeRecord)
            record(due);
        else
            play(first, due);
    }
    if (m_lines.output_held_to)
        m_lines.output_held_to(t);
}

void TandyDac::record(std::uint64_t samples)
{
    const double rate = record_rate_hz();
    while (samples > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(samples, m_chunk.size()));
        if (m_lines.input)
            m_lines.input(m_chunk.data(), n, rate);
        else
            std::fill_n(m_chunk.begin(), n, facts::kSilentSample);
        m_last_sample = m_chunk[n - 1];
        const std::size_t room = m_lines.dma_available ? m_lines.dma_available(true) : 0;
        if (room > 0)
            m_lines.dma_write_to_memory(m_chunk.data(), std::min(n, room));
        samples -= n;
    }
}

void TandyDac::play(std::uint64_t first, std::uint64_t samples)
{
    const unsigned amplitude = m_divider_high >> kAmplitudeShift;
    while (samples > 0) {
        // Asked anew for each chunk, since the previous transfer may have used up the channel.
        const std::size_t room = m_lines.dma_available ? m_lines.dma_available(false) : 0;
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>({samples, m_chunk.size(), room}));
        if (n == 0)
            return;  // nothing to play: the output holds its level
        m_lines.dma_read_from_memory(m_chunk.data(), n);
        if (amplitude != kMaxAmplitude) {
            for (std::size_t i = 0; i < n; ++i) {
                // Scales around the silent level, rounding towards it: at amplitude 3 a deviation
                // of 100 becomes 42, and -100 becomes -42.
                const int deviation = m_chunk[i] - facts::kSilentSample;
                m_chunk[i] = static_cast<std::uint8_t>(facts::kSilentSample + deviation * static_cast<int>(amplitude) /
                                                                      static_cast<int>(kMaxAmplitude));
            }
        }
        m_last_sample = m_chunk[n - 1];
        if (m_lines.output)
            m_lines.output(m_chunk.data(), n, m_cadence, first);
        first += n;
        samples -= n;
    }
}

Picoseconds TandyDac::next_event() const
{
    if (!running() || !m_lines.dma_available)
        return kNever;
    const std::uint32_t room = m_lines.dma_available((m_control & kModeMask) == kModeRecord);
    if (room == 0)
        return kNever;
    // The event is the sample that uses up the room: 200 done and room for 50 gives the time of
    // sample 250.
    return m_cadence.time_of(m_samples_done + room);
}

}  // namespace pc
