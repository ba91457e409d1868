#include "platform/run/host_devices.h"

#include <unistd.h>

#include <cassert>
#include <cstdio>
#include <vector>

#include "platform/devices/dac_io.h"
#include "platform/ansi/screen_mirror.h"
#include "platform/host/files/write_all.h"
#include "platform/pc/key_script.h"
#include "platform/pc/scan_codes.h"

namespace run {

namespace {

void write_standard_error(const std::string& bytes) { host::write_all(STDERR_FILENO, bytes.data(), bytes.size()); }

// A line longer than the terminal is wide would wrap, and a carriage return
// could then no longer take it back.
std::string fit_terminal_width(const std::string& text)
{
    const auto columns = static_cast<std::size_t>(host::Terminal::columns(STDERR_FILENO));
    if (columns == 0 || text.size() < columns)
        return text;
    return text.substr(0, columns - 1);
}

std::vector<std::uint8_t> scan_codes_for_key(const ansi::TerminalKey& key)
{
    switch (key.special) {
    case ansi::SpecialKey::enter: return pc::make_and_break(pc::kScanEnter);
    case ansi::SpecialKey::backspace: return pc::make_and_break(pc::kScanBackspace);
    case ansi::SpecialKey::escape: return pc::make_and_break(pc::kScanEscape);
    case ansi::SpecialKey::up: return pc::make_and_break(pc::kScanUp);
    case ansi::SpecialKey::down: return pc::make_and_break(pc::kScanDown);
    case ansi::SpecialKey::left: return pc::make_and_break(pc::kScanLeft);
    case ansi::SpecialKey::right: return pc::make_and_break(pc::kScanRight);
    case ansi::SpecialKey::ctrl_c: return pc::scan_codes_for_character('\x03');
    case ansi::SpecialKey::none: return pc::scan_codes_for_character(key.character);
    }
    return {};
}

}  // namespace

HostDevices::HostDevices(const config::Settings& settings, pc::Board& board, bios::RomBios& bios,
                         host::RunFiles& run_files)
    : m_settings(settings), m_board(board), m_bios(bios), m_run_files(run_files)
{
    if (m_board.has_dac() && !settings.dac_in.is_default)
        open_input();
    if (m_board.has_dac() && m_start_error.empty() && !settings.dac_out.is_default)
        open_output();
    if (m_start_error.empty() && !settings.screen_dump_path.empty())
        open_screen_dump();
    if (!m_board.has_dac())
        return;
    m_board.set_dac_input(
        [this](std::uint8_t* out, std::size_t count, double rate_hz) {
            if (!m_input_tried)
                open_input();
            // An input that could not be opened refused the run at its start.
            assert(m_input);
            m_input->read(out, count, rate_hz);
            if (m_meter)
                m_meter->samples(out, count, rate_hz);
        },
        [this] {
            if (m_input)
                m_input->recording_starts();
        });
    m_board.set_dac_output(
        [this](const std::uint8_t* samples, std::size_t count, const pc::Cadence& times, std::uint64_t first) {
            if (!m_output_tried)
                open_output();
            if (m_output)
                m_output->write(samples, count, times, first);
            if (m_meter)
                m_meter->samples(samples, count, times.rate_hz());
        },
        [this](pc::Picoseconds t) {
            if (m_output)
                m_output->hold_to(t);
        });
}

HostDevices::~HostDevices()
{
    if (m_output)
        m_output->finish();
}

void HostDevices::report(const std::string& notice)
{
    if (notice.empty())
        return;
    if (m_terminal) {
        m_terminal->notice(notice);
        return;
    }
    if (m_meter)
        m_meter->clear();
    std::fprintf(stderr, "%s\n", notice.c_str());
}

sound::LateNotice HostDevices::late_notice()
{
    return [this](const std::string& line) { report(line); };
}

void HostDevices::open_input()
{
    m_input_tried = true;
    std::string notice, error;
    m_input = devices::open_dac_input(m_settings.dac_in, m_settings.clock, m_run_files, late_notice(), notice, error);
    report(notice);
    if (!error.empty() && m_start_error.empty())
        m_start_error = error;
}

void HostDevices::open_output()
{
    m_output_tried = true;
    std::string notice, error;
    m_output = devices::open_dac_output(m_settings.dac_out, m_settings.dac_filter, m_settings.clock, m_run_files,
                                     late_notice(), notice, error);
    report(notice);
    if (!error.empty() && m_start_error.empty())
        m_start_error = error;
}

void HostDevices::open_screen_dump()
{
    std::string why;
    m_screen_dump = devices::ScreenDump::create(m_settings.screen_dump_path, m_run_files, why);
    if (!m_screen_dump) {
        m_start_error = "VPC_SCREEN_DUMP: " + why;
        return;
    }
}

void HostDevices::keyboard_waits()
{
    if (m_screen_dump)
        m_screen_dump->record(m_bios.video().screen_text());
    show_screen();
}

void HostDevices::open_terminal()
{
    m_terminal = host::Terminal::open();
    if (m_terminal)
        take_keys_from_terminal();
}

void HostDevices::console_reads(bool reading)
{
    if (reading && !m_terminal) {
        open_terminal();
        m_terminal_for_console = m_terminal != nullptr;
    } else if (!reading && m_terminal_for_console) {
        m_board.keys().set_key_source({});
        m_terminal.reset();
        m_terminal_for_console = false;
    }
}

void HostDevices::take_keys_from_terminal()
{
    pc::KeyFeed::KeySource source;
    source.input_fd = m_terminal->input_fd();
    source.poll = [this] {
        // Continued in the foreground after a stop: the keys and the
        // screen come back at once.
        if (m_terminal->take_back())
            show_screen();
        std::vector<std::uint8_t> codes;
        for (const ansi::TerminalKey& key : m_terminal->read_keys()) {
            const std::vector<std::uint8_t> key_codes = scan_codes_for_key(key);
            codes.insert(codes.end(), key_codes.begin(), key_codes.end());
        }
        return codes;
    };
    m_board.keys().set_key_source(std::move(source));
}

void HostDevices::close_terminal()
{
    if (m_bios.video().used()) {
        const auto cells = m_bios.video().screen_cells();
        if (m_terminal) {
            m_terminal->restore_leaving_text(cells.data());
        } else {
            const std::string text = ansi::screen_text(cells.data());
            host::write_all(STDOUT_FILENO, text.data(), text.size());
        }
    }
    m_terminal.reset();
}

void HostDevices::show_live_meter(MeterPlace place)
{
    if (m_settings.clock != config::ClockMode::real || !m_board.has_dac())
        return;
    LiveMeter::Display display;
    LiveMeter::TransferNow transfer;
    switch (place) {
    case MeterPlace::none: return;
    case MeterPlace::standard_error:
        if (!host::Terminal::is_terminal(STDERR_FILENO))
            return;
        // A run in the background leaves the shell's terminal alone.
        display.show = [](const std::string& text) {
            if (!host::Terminal::in_foreground(STDERR_FILENO))
                return;
            std::string line = "\r";
            line += fit_terminal_width(text);
            line += "\x1b[K";
            write_standard_error(line);
        };
        display.clear = [] {
            if (host::Terminal::in_foreground(STDERR_FILENO))
                write_standard_error("\r\x1b[K");
        };
        break;
    case MeterPlace::below_screen:
        if (!m_terminal)
            return;
        display.show = [this](const std::string& text) { m_terminal->show_status_row(text); };
        display.clear = [this] { m_terminal->show_status_row(""); };
        transfer = [this] {
            return LiveMeter::Transfer{m_bios.sound().transfer_length(), m_bios.sound().transfer_plays(),
                                       m_board.dac()->divider()};
        };
        break;
    }
    m_meter = std::make_unique<LiveMeter>(std::move(display), std::move(transfer));
}

void HostDevices::before_program_output()
{
    if (m_meter)
        m_meter->clear();
}

void HostDevices::stored_on_disk(std::size_t bytes)
{
    if (m_meter)
        m_meter->stored(bytes);
}

void HostDevices::show_screen()
{
    // Only a program that draws on the text screen gets it shown; one that
    // writes to standard output keeps its lines on the terminal.
    if (!m_terminal || !m_bios.video().used())
        return;
    // A transfer's status line lasts until the program shows its screen again.
    if (m_meter)
        m_meter->clear();
    const auto cells = m_bios.video().screen_cells();
    m_terminal->show_text_screen(cells.data(), m_bios.video().cursor_row(), m_bios.video().cursor_column());
}

}  // namespace run
