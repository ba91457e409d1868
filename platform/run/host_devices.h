// What a session takes from the host below the machine, one device each:
// the DAC's input and output behind VPC_DAC_IN and VPC_DAC_OUT, the screen
// dump behind VPC_SCREEN_DUMP, the terminal as the keyboard and screen of a
// program that reads keys, the live status line, and the channel every
// line of the host's goes through. This class only joins them to the
// machine and to one another.
//
// The screen dump, and a DAC input or output that was asked for, open at
// the start, so that a bad one refuses the run before anything else
// happens; the input first, so that an output that would take its file is
// the one refused. A new output file is created only once all of them have
// been found good, and a new screen dump only at the first text screen
// shown at a wait for a key. The files among them are files of the run
// (run_files). The output is completed (a WAV file's header) when the
// session ends.
#pragma once

#include <cstddef>
#include <string>

#include "platform/bios/bios.h"
#include "platform/config/settings.h"
#include "platform/host/files/run_files.h"
#include "platform/pc/board.h"
#include "platform/run/dac_input.h"
#include "platform/run/dac_output.h"
#include "platform/run/dumped_screens.h"
#include "platform/run/host_meter.h"
#include "platform/run/live_meter.h"
#include "platform/run/notice_channel.h"
#include "platform/run/piped_keys.h"
#include "platform/run/terminal_screen.h"

namespace run {

class HostDevices {
public:
    HostDevices(const config::Settings& settings, pc::Board& board, bios::RomBios& bios,
                host::RunFiles& run_files);
    ~HostDevices();
    HostDevices(const HostDevices&) = delete;
    HostDevices& operator=(const HostDevices&) = delete;

    // One line when an input or output that was asked for cannot be had.
    const std::string& start_error() const { return m_start_error; }

    // The keyboard of a program that reads only the keyboard: the terminal
    // where standard input is one (see TerminalScreen), else, where
    // piped_keys, standard input's bytes typed as keys (see PipedKeys).
    void open_keyboard(bool piped_keys);
    void console_reads(bool reading) { m_terminal.console_reads(reading); }
    void close_terminal() { m_terminal.close(); }

    // See HostMeter.
    void show_live_meter(MeterPlace place) { m_meter.show(place, m_terminal); }
    void end_live_meter() { m_meter.end(); }
    // The program writes to standard output: the status line goes first.
    void before_program_output() { m_meter.clear(); }
    // A file write of the program stored these bytes.
    void stored_on_disk(std::size_t bytes) { m_meter.stored(bytes); }

    // The BIOS waits for a key: the screen dump takes the screen, and the
    // terminal shows it.
    void keyboard_waits();

    // Where every line of the host's goes during the run.
    NoticeChannel& notice_channel() { return m_notices; }

private:
    bios::RomBios& m_bios;
    bool m_has_dac;
    HostMeter m_meter;
    TerminalScreen m_terminal;
    PipedKeys m_piped_keys;
    NoticeChannel m_notices;
    DumpedScreens m_screen_dump;
    DacInput m_input;
    DacOutput m_output;
    std::string m_start_error;
};

}  // namespace run
