/*
 * Decides whether and where a status line can be shown, and ties a LiveMeter to that place. show
 * fills in the callbacks that draw and remove the line, and creates the meter only when the clock,
 * the board and the terminal allow it. Until then, and after end, the other calls find no meter
 * and do nothing, so callers need not ask whether one is shown.
 */
#include "platform/run/host_meter.h"

#include "platform/host/files/standard_streams.h"
#include "platform/host/files/write_all.h"
#include "platform/host/terminal/terminal.h"
#include "platform/run/terminal_screen.h"

namespace run {

namespace {

void write_standard_error(const std::string& bytes)
{
    host::write_all(host::kStandardError, bytes.data(), bytes.size());
}

// A line longer than the terminal is wide would wrap, and a carriage return
// could then no longer take it back.
std::string fit_terminal_width(const std::string& text)
{
    // A width of 0 leaves the text whole. On 80 columns, 79 bytes pass and 80 or more are cut to
    // 79, which keeps the cursor off the last column.
    const auto columns = static_cast<std::size_t>(host::Terminal::columns(host::kStandardError));
    if (columns == 0 || text.size() < columns)
        return text;
    return text.substr(0, columns - 1);
}

}  // namespace

void HostMeter::show(MeterPlace place, const TerminalScreen& terminal)
{
    // The DAC test also guards the transfer callback below, which uses the board's DAC without
    // asking again.
    if (m_settings.clock != config::ClockMode::real || !m_board.has_dac())
        return;
    LiveMeter::Display display;
    LiveMeter::TransferNow transfer;
    switch (place) {
    case MeterPlace::none: return;
    case MeterPlace::standard_error:
        // The line is cleared by an escape sequence, which a console that
        // takes none would show.
        if (!host::Terminal::draws_sequences(host::kStandardError))
            return;
        // A run in the background leaves the shell's terminal alone.
        display.show = [](const std::string& text) {
            // Asked at each drawing, since a job can move between foreground and background while
            // it runs.
            if (!host::Terminal::in_foreground(host::kStandardError))
                return;
            // The text overwrites the old line from its start; the escape sequence then erases
            // what a longer old line leaves behind it.
            std::string line = "\r";
            line += fit_terminal_width(text);
            line += "\x1b[K";
            write_standard_error(line);
        };
        display.clear = [] {
            if (host::Terminal::in_foreground(host::kStandardError))
                write_standard_error("\r\x1b[K");
        };
        break;
    case MeterPlace::below_screen:
        if (!terminal.terminal())
            return;
        // The terminal is held by reference and asked again at each call, as it may have closed
        // since. It must outlive the meter, whose destruction can still clear the row: HostDevices
        // therefore ends the meter in its destructor, before its members go.
        display.show = [&terminal](const std::string& text) {
            if (host::Terminal* shown = terminal.terminal())
                shown->show_status_row(text);
        };
        display.clear = [&terminal] {
            if (host::Terminal* shown = terminal.terminal())
                shown->show_status_row("");
        };
        // Set for this place only; on standard error it stays empty, and the meter shows the
        // recording status.
        transfer = [this] {
            return LiveMeter::Transfer{m_bios.sound().transfer_length(), m_bios.sound().transfer_plays(),
                                       m_board.dac()->divider()};
        };
        break;
    }
    m_meter = std::make_unique<LiveMeter>(std::move(display), std::move(transfer));
}

void HostMeter::clear()
{
    if (m_meter)
        m_meter->clear();
}

void HostMeter::samples(const std::uint8_t* samples, std::size_t count, double rate_hz)
{
    if (m_meter)
        m_meter->samples(samples, count, rate_hz);
}

void HostMeter::stored(std::size_t bytes)
{
    if (m_meter)
        m_meter->stored(bytes);
}

}  // namespace run
