#include "murlek/main_sequence.h"

#include <memory>
#include <string>

#include "murlek/capture_engine.h"
#include "murlek/options.h"
#include "murlek/rate_selection.h"
#include "platform/dos/dos.h"
#include "platform/pc/interrupt_vectors.h"
#include "platform/rtl/console.h"
#include "platform/rtl/exit_chain.h"
#include "platform/rtl/host_notes.h"
#include "platform/rtl/runtime_error.h"
#include "soundbios/sound_bios_calls.h"
#include "soundbios/transfer_complete.h"

namespace murlek {

namespace {

// The critical-error answer that makes DOS fail the call.
inline constexpr std::uint8_t kFailTheCall = 3;

// What the clean-up needs: the Ctrl-Break vector as found at start, and
// the transfer-complete hook that each wait for DAC idle installs for its
// length. The clean-up runs after program_main has returned, so the exit
// procedure owns them.
struct Hooks {
    pc::FarPtr saved_ctrl_break;
    soundbios::TransferCompleteHook transfer_complete;
};

// Ctrl-Break and Ctrl-C return at once; a critical error fails the DOS
// call that met it instead of asking the user. DOS itself puts back 23h
// and 24h when the program ends.
void install_harmless_handlers(Hooks& hooks)
{
    hooks.saved_ctrl_break = dos::get_vector(pc::kCtrlBreakVector);
    const pc::FarPtr ignore = pc::install_handler([](pc::Regs&) {});
    dos::set_vector(pc::kCtrlBreakVector, ignore);
    dos::set_vector(pc::kCtrlCVector, ignore);
    dos::set_vector(pc::kCriticalErrorVector, pc::install_handler([](pc::Regs& regs) { regs.set_al(kFailTheCall); }));
}

void exit_cleanup(Hooks& hooks)
{
    dos::set_vector(pc::kCtrlBreakVector, hooks.saved_ctrl_break);
    soundbios::wait_for_dac_idle(hooks.transfer_complete);
}

pc::FarPtr reserve_capture_buffer()
{
    const dos::Result<std::uint16_t> block = dos::allocate(dos::paragraphs_for(kCaptureBufferBytes));
    if (!block.ok())
        rtl::runtime_error(rtl::kRuntimeHeapOverflow);
    return pc::FarPtr{block.value(), 0};
}

}  // namespace

void print_result(RecordResult result, std::string_view output_name)
{
    // What was written, for the host: every result but a complete
    // recording is a failure.
    std::string message;
    const auto write = [&message](std::string_view text) {
        rtl::console_write(text);
        message.append(text);
    };
    const auto write_line = [&message](std::string_view text) {
        rtl::console_write_line(text);
        message.append(text);
        message += "\r\n";
    };
    switch (result) {
    case RecordResult::complete:
        rtl::console_write_line("Recording complete.");
        return;
    case RecordResult::disk_error:
        write_line("Disk error - recording deleted.");
        break;
    case RecordResult::disk_full:
        write_line("Disk full - recording halted.");
        break;
    case RecordResult::input_overflow:
        write("Input overflow - unable to maintain sampling ");
        write_line("rate.  Record to a hard disk");
        write("or RAM disk, or specify a lower rate.  ");
        write_line("Recording deleted.");
        break;
    case RecordResult::cannot_create: {
        write_line("Unable to create file \"" + std::string(output_name) + "\".");
        const bool at_pipe = dos::last_host_failure().at_pipe;
        if (at_pipe)
            rtl::hint("{} is a pipe; murlek writes only to a file, since it goes back to complete the header",
                      output_name);
        rtl::report_host_file_failure(output_name, message, at_pipe);
        return;
    }
    }
    rtl::report_failure(message);
}

void program_main(std::string_view command_tail)
{
    if (!soundbios::dac_present()) {
        constexpr std::string_view kNoDac = "This program requires a Tandy DAC chip.";
        rtl::console_write_line(kNoDac);
        rtl::report_failure(kNoDac);
        dos::terminate(0);
    }
    const auto hooks = std::make_shared<Hooks>();
    install_harmless_handlers(*hooks);
    // The exit chain runs newest first, so the clean-up runs ahead of every
    // end step registered before it and then hands on to them.
    rtl::add_exit_procedure([hooks] { exit_cleanup(*hooks); });

    RecorderOptions options = read_options(command_tail);
    options.drive = drive_of(options.output_name);
    add_default_extension(options.output_name);
    rtl::console_write_line(options.adjust_rate ? "Adjusting sampling rate...." : "Sampling rate not adjusted.");
    select_rate(options);
    rtl::console_write_line("Recording RIFF WAVE file at " + std::to_string(options.rate) + "Hz.");

    CaptureBuffers capture_buffers;
    capture_buffers.buffer[0] = reserve_capture_buffer();
    capture_buffers.buffer[1] = reserve_capture_buffer();
    soundbios::wait_for_dac_idle(hooks->transfer_complete);
    print_result(
        record_to_file(options.divider, options.rate, capture_buffers, options.output_name, options.drive),
        options.output_name);
    dos::terminate(0);
}

}  // namespace murlek
