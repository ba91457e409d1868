// Everything one run of a program owns below the seam: the settings, the
// files of the run, the machine with its board and ROM BIOS, DOS and the
// run-time library. Making a Session makes its machine, DOS and run-time
// library current; tests make a fresh one each.
//
// DOS's handles 0 to 2 are the process's standard streams, unless a test
// gives descriptors of its own (a file in its folder to read the output
// from).
//
// The DAC's input and output come from Settings::dac_in and dac_out (as
// VPC_DAC_IN and VPC_DAC_OUT give them); a WAV output is complete when the
// session ends. A test scripts keys through Settings::keys (as VPC_KEYS
// does), may feed and drain the DAC itself with board.set_dac_input and
// set_dac_output, and reads what the program did from machine.trace() (see
// platform/pc/trace.h). Requests to end the run from outside the program
// are served at the machine's turns (end_requests.h), and so are the
// program's notes for the host (program_notices.h).
#pragma once

#include "platform/bios/bios.h"
#include "platform/config/settings.h"
#include "platform/dos/dos.h"
#include "platform/host/files/run_files.h"
#include "platform/pc/board.h"
#include "platform/pc/machine.h"
#include "platform/pc/memory.h"
#include "platform/rtl/run_time.h"
#include "platform/run/end_requests.h"
#include "platform/run/host_devices.h"
#include "platform/run/machine_host_time.h"
#include "platform/run/image_drives.h"
#include "platform/run/program_notices.h"
#include "platform/run/timed_recording.h"

namespace run {

// The process's standard streams, standard input the console where it is
// a terminal.
dos::StandardStreams process_streams();

class Session {
public:
    // images: the run's image drives, opened already (image_drives.h).
    explicit Session(const config::Settings& settings, const dos::StandardStreams& streams = process_streams(),
                     ImageDrives images = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    config::Settings settings;
    // Shared by DOS and the host's outputs, and so made before both.
    host::RunFiles run_files;
    // Held among the run's files before any output is opened.
    ImageDrives images;
    pc::PhysicalMemory memory;
    pc::Machine machine;
    dos::Dos dos;
    rtl::RunTime run_time;
    // The real clock's time, and its sleeps that the terminal's keys end;
    // DOS's gathered writes go to the host before each sleep.
    MachineHostTime host_time;
    pc::Board board;
    bios::RomBios bios;
    HostDevices host;
    EndRequests end_requests;
    // The keys that --duration presses.
    DurationKeys duration_keys;
    // The program's hints and failures, on standard error through the
    // host's notice channel.
    ProgramNotices notices;
};

}  // namespace run
