#include "platform/run/host_devices.h"

namespace run {

HostDevices::HostDevices(const config::Settings& settings, pc::Board& board, bios::RomBios& bios,
                         host::RunFiles& run_files)
    : m_bios(bios),
      m_has_dac(board.has_dac()),
      m_meter(settings, board, bios),
      m_terminal(board, bios, m_meter),
      m_piped_keys(board),
      m_notices(m_terminal, m_meter),
      m_screen_dump(bios),
      m_input(settings, run_files, m_notices),
      m_output(settings, run_files, m_notices)
{
    if (board.has_dac() && !settings.dac_in.is_default)
        m_start_error = m_input.open();
    if (board.has_dac() && m_start_error.empty() && !settings.dac_out.is_default)
        m_start_error = m_output.open();
    if (m_start_error.empty() && !settings.screen_dump_path.empty())
        m_start_error = m_screen_dump.open(settings.screen_dump_path, run_files);
    // Only once every output has been found good is a new one created.
    if (m_start_error.empty())
        m_start_error = m_output.create_host_files();
    if (!board.has_dac())
        return;
    board.set_dac_input(
        [this](std::uint8_t* out, std::size_t count, double rate_hz) {
            m_input.read(out, count, rate_hz);
            m_meter.samples(out, count, rate_hz);
        },
        [this] { m_input.recording_starts(); });
    board.set_dac_output(
        [this](const std::uint8_t* samples, std::size_t count, const pc::Cadence& times, std::uint64_t first) {
            m_output.write(samples, count, times, first);
            m_meter.samples(samples, count, times.rate_hz());
        },
        [this](pc::Picoseconds t) { m_output.hold_to(t); });
}

HostDevices::~HostDevices()
{
    m_output.finish();
    m_meter.end();
}

void HostDevices::keyboard_waits()
{
    m_screen_dump.keyboard_waits();
    m_terminal.show_screen();
    // A program that draws a text screen shows it at the terminal from its
    // first wait for a key on; the devices it will sound open then, so that
    // a notice about one that is not there is on that screen before the
    // first recording or playback.
    if (m_has_dac && m_terminal.terminal() != nullptr && m_bios.video().used()) {
        m_input.open_if_untried();
        m_output.open_if_untried();
    }
}

void HostDevices::open_keyboard(bool piped_keys)
{
    m_terminal.open();
    if (m_terminal.terminal() == nullptr && piped_keys)
        m_piped_keys.open();
}

}  // namespace run
