/*
 * Turns the stream of converted samples into a status text at a steady pace. Time is the sum of
 * sample counts over their rates, so no clock is read. samples starts a run and triggers the
 * drawing, stored adds to the byte count, and clear ends the run.
 */
#include "platform/run/live_meter.h"

namespace run {

LiveMeter::LiveMeter(Display display, TransferNow transfer)
    : m_display(std::move(display)), m_transfer(std::move(transfer))
{
}

LiveMeter::~LiveMeter() { clear(); }

void LiveMeter::samples(const std::uint8_t* samples, std::size_t count, double rate_hz)
{
    // A rate of zero would divide by zero below.
    if (count == 0 || rate_hz <= 0)
        return;
    if (!m_running) {
        m_running = true;
        m_elapsed_seconds = 0;
        m_next_show_seconds = kRefreshSeconds;
        m_samples = 0;
        m_bytes_stored = 0;
        // Taken and dropped, so that a peak left from before this run does not show in it.
        m_peak.take();
    }
    m_peak.add(samples, count);
    m_samples += count;
    // 4000 samples at 8000 Hz add 0.5 s; with the first show due at 0.2 s, the due time moves on
    // to 0.6 s and the text is drawn once.
    m_elapsed_seconds += static_cast<double>(count) / rate_hz;
    if (m_elapsed_seconds < m_next_show_seconds)
        return;
    // One show for however many refreshes fell due, on the same cadence.
    while (m_next_show_seconds <= m_elapsed_seconds)
        m_next_show_seconds += kRefreshSeconds;
    show(rate_hz);
}

void LiveMeter::stored(std::size_t bytes)
{
    if (m_running)
        m_bytes_stored += bytes;
}

void LiveMeter::show(double rate_hz)
{
    const int level = m_peak.take();
    const Transfer transfer = m_transfer ? m_transfer() : Transfer{};
    std::string text;
    if (transfer.length_bytes > 0) {
        const double length = transfer.length_bytes;
        sound::TransferState state;
        state.plays = transfer.plays;
        state.divider = transfer.divider;
        state.rate_hz = rate_hz;
        state.elapsed_seconds = m_elapsed_seconds;
        // Each sample counts as one byte of the transfer: 6000 samples of 24000 bytes at 8000 Hz
        // give 0.25 done and 2.25 s left.
        state.done_fraction = static_cast<double>(m_samples) / length;
        state.remaining_seconds = (length - static_cast<double>(m_samples)) / rate_hz;
        text = sound::transfer_status(state, level);
    } else {
        text = sound::recording_status(m_elapsed_seconds, m_bytes_stored, level);
    }
    m_display.show(text);
    m_shown = true;
}

void LiveMeter::clear()
{
    // The run ends even if nothing was shown yet, so the next samples count from zero.
    m_running = false;
    if (m_shown)
        m_display.clear();
    m_shown = false;
}

}  // namespace run
