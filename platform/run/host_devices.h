// What a session takes from the host below the machine: the DAC's input
// and output behind VPC_DAC_IN and VPC_DAC_OUT, and the terminal as the
// keyboard and screen of a program that reads keys, and the screen dump
// behind VPC_SCREEN_DUMP.
//
// The screen dump, and a DAC input or output that was asked for, open at
// the start, so that a bad one refuses the run before anything else
// happens; the input first, so that an output that would take its file is
// the one refused. The files among them are files of the run (run_files).
// The defaulted host devices open only when the DAC first runs,
// so that a program that never sounds the DAC never touches them. The
// output is completed (a WAV file's header) when the session ends. A
// notice about a device (one that is not there) never lands inside a text
// screen shown on the terminal: it waits until the terminal is given back.
//
// On the real clock a live status line can follow the DAC's samples and the
// bytes the program stores (live_meter.h); the program's own output clears
// it first.
#pragma once

#include <memory>
#include <string>

#include "platform/bios/bios.h"
#include "platform/config/settings.h"
#include "platform/host/files/run_files.h"
#include "platform/sound/sample_stream.h"
#include "platform/devices/screen_dump.h"
#include "platform/host/terminal/terminal.h"
#include "platform/pc/board.h"
#include "platform/run/live_meter.h"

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

    // Where standard input is a terminal, its keys become the keyboard's
    // and the text screen, once a program uses it, is shown on it.
    void open_terminal();
    // DOS's console reads keys from the keyboard, or has ended its read:
    // where the terminal is not the keyboard all along, it is for as long
    // as the read lasts, raw, and back in its own modes when it ends.
    void console_reads(bool reading);

    // Shows the live status line from now on, where the place has a
    // terminal and the clock is real; nothing otherwise.
    void show_live_meter(MeterPlace place);
    void end_live_meter() { m_meter.reset(); }
    // The program writes to standard output: the status line goes first.
    void before_program_output();
    // A file write of the program stored these bytes.
    void stored_on_disk(std::size_t bytes);
    // The BIOS waits for a key: the screen dump takes the screen, and the
    // terminal shows it.
    void keyboard_waits();
    // One line of the host's on standard error, as report() writes it.
    void notice(const std::string& line) { report(line); }

    // At the end of a program that drew on the text screen, its last screen
    // stays readable: on the terminal, after its own screen is back, or on
    // standard output where there is no terminal. Then the terminal is put
    // back to how it was found.
    void close_terminal();

private:
    // One line on standard error, by way of the terminal where there is one
    // (which holds it while the screen is shown), else after clearing the
    // live meter's line.
    void report(const std::string& notice);
    // report, for a host device that fails during the run.
    sound::LateNotice late_notice();
    void open_input();
    void open_output();
    void open_screen_dump();
    void show_screen();
    // The terminal's keys go to the machine's keyboard at every turn.
    void take_keys_from_terminal();

    const config::Settings& m_settings;
    pc::Board& m_board;
    bios::RomBios& m_bios;
    host::RunFiles& m_run_files;
    std::unique_ptr<sound::SampleSource> m_input;
    std::unique_ptr<sound::SampleSink> m_output;
    bool m_input_tried = false;
    bool m_output_tried = false;
    std::unique_ptr<host::Terminal> m_terminal;
    // The terminal is held for a console read only.
    bool m_terminal_for_console = false;
    std::unique_ptr<devices::ScreenDump> m_screen_dump;
    std::unique_ptr<LiveMeter> m_meter;
    std::string m_start_error;
};

}  // namespace run
