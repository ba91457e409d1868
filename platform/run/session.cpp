#include "platform/run/session.h"

#include "platform/dos/dos_interrupts.h"
#include "platform/pc/interrupt_vectors.h"

namespace run {

namespace {
constexpr std::uint8_t kCtrlC = 0x03;
}

Session::Session(const config::Settings& settings_)
    : settings(settings_), machine(memory), dos(settings, memory, run_files), board(machine, settings),
      bios(board, settings.model), host(settings, board, bios, run_files),
      notices([this](const std::string& line) { host.notice(line); })
{
    pc::make_current(&machine);
    dos::make_current(&dos);
    dos::install_interrupts(machine);
    machine.sti();
    // DOS hands Ctrl-C to whatever int 23h holds now.
    dos.break_handler = [] {
        pc::Regs regs;
        pc::int86(pc::kCtrlCVector, regs);
    };
    dos.take_console_break = [this] {
        const std::optional<std::uint16_t> key = bios.keyboard().peek_key();
        if (!key || pc::Regs::low(*key) != kCtrlC)
            return false;
        bios.keyboard().take_key();
        return true;
    };
    dos.files.on_transfer([this](std::size_t bytes) {
        host.stored_on_disk(bytes);
        if (settings.disk_rate_bytes_per_second) {
            const double rate = *settings.disk_rate_bytes_per_second;
            board.scheduler().run_for(pc::seconds_to_picoseconds(static_cast<double>(bytes) / rate));
        }
    });
    dos.standard_output = [this, write = dos.standard_output](std::string_view text) {
        host.before_program_output();
        const bool written = write(text);
        notices.program_output(text);
        return written;
    };
    dos.notes.listen([this](dos::HostNotes::Kind kind, const std::string& line) { notices.take(kind, line); });
    bios.keyboard().on_no_key_can_come([this] { end_requests.end_keyless_wait(); });
    board.keys().on_endless_wait([this] { end_requests.end_keyless_wait(); });
    board.keys().on_outside_requests([this] {
        end_requests.serve_signals();
        notices.program_waits();
    });
}

Session::~Session()
{
    dos::make_current(nullptr);
    pc::make_current(nullptr);
}

}  // namespace run
