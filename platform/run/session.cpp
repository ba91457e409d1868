/*
 * Builds the parts of one run and joins them by listeners. The constructor makes the machine, DOS
 * and the run-time library current, then hooks their events: DOS output and notes feed the
 * notices, keyboard waits drive the host's devices and the timed keys, and outside requests are
 * served as the board raises them. The listeners hold this session's address, and the destructor
 * takes back what is global.
 */
#include "platform/run/session.h"

#include "platform/dos/dos_interrupts.h"
#include "platform/host/files/file_system.h"
#include "platform/host/files/standard_streams.h"
#include "platform/host/terminal/terminal.h"
#include "platform/pc/interrupt_vectors.h"
#include "platform/pc/machine_notices.h"
#include "platform/pc/not_handled.h"

namespace run {

dos::StandardStreams process_streams()
{
    return dos::StandardStreams{host::kStandardInput, host::kStandardOutput, host::kStandardError,
                                host::Terminal::is_terminal(host::kStandardInput)};
}

namespace {

// Registers the images on their way into the member, so that it happens inside the initializer
// list. run_files is declared before images and therefore already exists.
ImageDrives held_images(ImageDrives images, host::RunFiles& run_files)
{
    images.hold_in(run_files);
    return images;
}

}  // namespace

Session::Session(const config::Settings& settings_, const dos::StandardStreams& streams, ImageDrives images_)
    : settings(settings_), images(held_images(std::move(images_), run_files)), machine(memory),
      dos(settings, memory, host::host_file_system(), run_files, streams),
      host_time([this] { dos.files.write_out_all(); }), board(machine, settings, host_time),
      bios(board, settings.model), host(settings, board, bios, run_files), end_requests(host.notice_channel()),
      duration_keys(board), notices(host.notice_channel())
{
    // This is the member; the parameter images_ has been moved from by now.
    images.map_into(dos.drives);
    pc::clear_not_handled_log();
    pc::on_machine_notice().listen([this](const std::string& line) { host.notice_channel().say(line); });
    pc::make_current(&machine);
    dos::make_current(&dos);
    rtl::make_current(&run_time);
    dos::install_interrupts(machine);
    machine.sti();
    // DOS hands Ctrl-C to whatever int 23h holds now.
    dos.on_break().listen([] {
        pc::Regs regs;
        pc::int86(pc::kCtrlCVector, regs);
    });
    dos.files.on_transfer().listen([this](std::size_t bytes) {
        host.stored_on_disk(bytes);
        if (settings.disk_rate_bytes_per_second) {
            const double rate = *settings.disk_rate_bytes_per_second;
            // The transfer takes machine time: 30,000 bytes at 15,000 bytes a second run the
            // scheduler for 2 seconds. With no rate set it takes none.
            board.scheduler().run_for(pc::seconds_to_picoseconds(static_cast<double>(bytes) / rate));
        }
    });
    dos.files.on_host_line().listen([this](const std::string& line) { host.notice_channel().say(line); });
    dos.standard_output().before_write().listen([this](std::string_view text) {
        host.before_program_output();
        notices.program_output(text);
    });
    if (dos::Console* console = dos.console())
        console->on_reading().listen([this](bool reading) { host.console_reads(reading); });
    run_time.notes.on_note().listen(
        [this](rtl::HostNotes::Kind kind, const std::string& line) { notices.take(kind, line); });
    bios.keyboard().on_wait().listen([this] {
        host.keyboard_waits();
        duration_keys.keyboard_waits();
    });
    bios.keyboard().on_no_key_can_come().listen([this] { end_requests.end_keyless_wait(); });
    board.keys().on_endless_wait().listen([this] { end_requests.end_keyless_wait(); });
    // These turns are also what lets pending hints out, if the program's output stands at the
    // start of a line.
    board.keys().on_outside_requests().listen([this] {
        end_requests.serve_signals();
        dos::serve_break_while_console_reads();
        notices.program_waits();
    });
}

// The machine-notice hook is not a member and its lambda holds this, so it is emptied before the
// members are destroyed. The current pointers are cleared in the reverse of the order in which
// they were set.
Session::~Session()
{
    pc::on_machine_notice().listen({});
    rtl::make_current(nullptr);
    dos::make_current(nullptr);
    pc::make_current(nullptr);
}

}  // namespace run
