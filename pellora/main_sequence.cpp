/*
 * Runs the divider tester from start-up to its end. program_main saves and replaces the break
 * vectors, installs the transfer hook and registers the clean-up before it checks for the DAC and
 * for memory, so a refusal comes after the clean-up is in place. run_menu then loops over one set
 * of settings and one sound buffer, passing both to the sound actions. The hook is shared between
 * those actions and the clean-up through a Hooks object.
 */
#include "pellora/main_sequence.h"

#include <memory>

#include "pellora/console.h"
#include "pellora/menu.h"
#include "pellora/number_entry.h"
#include "pellora/settings.h"
#include "pellora/sound_actions.h"
#include "platform/dos/dos.h"
#include "platform/pc/interrupt_vectors.h"
#include "platform/rtl/exit_chain.h"
#include "platform/rtl/host_notes.h"
#include "platform/rtl/runtime_error.h"
#include "soundbios/sound_bios_calls.h"
#include "soundbios/transfer_complete.h"

namespace pellora {

namespace {


// The values are the numbers the user types, 1 to 9. kRecord and kHalt are also the limits of the
// accepted input, so they must stay first and last.
enum MenuItem : std::uint16_t {
    kRecord = 1,
    kPlay,
    kSetBufferSize,
    kSetPlaybackDivider,
    kSetRecordingDivider,
    kWriteBuffer,
    kIncrementAndPlay,
    kDecrementAndPlay,
    kHalt,
};

// What the clean-up needs. It runs after program_main has returned, so it is
// owned by the exit procedure.
struct Hooks {
    soundbios::TransferCompleteHook transfer_complete;
    pc::FarPtr saved_ctrl_break;
    pc::FarPtr saved_ctrl_c;
    // Stays false until the DAC has been found, which keeps the clean-up from waiting on a missing
    // one.
    bool dac_present = false;
};

void exit_cleanup(Hooks& hooks)
{
    // The wait uses the hook, so it has to come before the hook is removed.
    if (hooks.dac_present)
        soundbios::wait_for_dac_idle(hooks.transfer_complete);
    hooks.transfer_complete.remove();
    dos::set_vector(pc::kCtrlBreakVector, hooks.saved_ctrl_break);
    dos::set_vector(pc::kCtrlCVector, hooks.saved_ctrl_c);
}

[[noreturn]] void refuse(Console& console, std::string_view message)
{
    console.write_line(message);
    rtl::report_failure(message);
    dos::terminate(0);
}

pc::FarPtr reserve_sound_buffer()
{
    // 65526 bytes take 4096 paragraphs of 16 bytes, the last one only partly used.
    const dos::Result<std::uint16_t> block = dos::allocate(dos::paragraphs_for(kSoundBufferBytes));
    if (!block.ok())
        rtl::runtime_error(rtl::kRuntimeHeapOverflow);
    return pc::FarPtr{block.value(), 0};
}

void run_menu(Console& console, soundbios::TransferCompleteHook& hook, pc::FarPtr buffer)
{
    // Lives as long as the loop, so changes last from one menu round to the next and are gone
    // after the halt.
    TesterSettings settings;
    while (true) {
        draw_menu(console, settings);
        switch (enter_number(console, kRecord, kHalt)) {
        case kRecord:
            console.write("Press return to begin recording.");
            // Only the Enter matters; the typed text is dropped.
            console.read_line();
            record(hook, buffer, settings.buffer_size, settings.recording_divider);
            break;
        case kPlay:
            play(hook, buffer, settings.buffer_size, settings.playback_divider);
            break;
        case kSetBufferSize:
            console.write_line("Enter sound buffer size:");
            // The upper limit is the size of the allocated block, which keeps recording, playing
            // and writing inside it.
            settings.buffer_size = enter_number(console, 1, kSoundBufferBytes);
            break;
        case kSetPlaybackDivider:
            console.write_line("Enter new playback divider:");
            settings.playback_divider = enter_number(console, 1, kMaxDivider);
            break;
        case kSetRecordingDivider:
            console.write_line("Enter new recording divider:");
            settings.recording_divider = enter_number(console, 1, kMaxDivider);
            break;
        case kWriteBuffer:
            console.write_line("Writing raw sound to file:  TESTSND.UB");
            write_buffer(console, buffer, settings.buffer_size);
            break;
        case kIncrementAndPlay:
            // At 4095 the divider stays put and the sound is simply played again.
            if (settings.playback_divider < kMaxDivider)
                ++settings.playback_divider;
            play(hook, buffer, settings.buffer_size, settings.playback_divider);
            break;
        case kDecrementAndPlay:
            // Stops at 1, so the divider never reaches 0 or wraps round to 65535.
            if (settings.playback_divider > 1)
                --settings.playback_divider;
            play(hook, buffer, settings.buffer_size, settings.playback_divider);
            break;
        // enter_number returns only 1 to 9, so this is reached for kHalt alone.
        default:
            return;
        }
    }
}

}  // namespace

void program_main(std::string_view command_tail)
{
    const std::size_t first = command_tail.find_first_not_of(" \t");
    if (first != std::string_view::npos) {
        const std::size_t last = command_tail.find_last_not_of(" \t");
        // For " a b " first is 1 and last is 3, which gives the three characters "a b".
        const std::string_view words = command_tail.substr(first, last + 1 - first);
        // A word a Linux user means as a host option, after the first word.
        const bool late_host_option =
            words.find(" --") != std::string_view::npos || words.find("\t--") != std::string_view::npos;
        if (late_host_option)
            rtl::hint("host options go before the program's arguments: {} is ignored, as pellora takes no arguments",
                      words);
        else
            rtl::hint("{} is ignored: pellora takes no arguments, everything is chosen from its menu", words);
    }

    Console console = Console::open();

    const auto hooks = std::make_shared<Hooks>();
    // Both old vectors must be read before they are replaced below, or the clean-up would put back
    // the ignoring handler.
    hooks->saved_ctrl_break = dos::get_vector(pc::kCtrlBreakVector);
    hooks->saved_ctrl_c = dos::get_vector(pc::kCtrlCVector);
    hooks->transfer_complete.install();
    const pc::FarPtr ignore_key = pc::install_handler([](pc::Regs&) {});
    dos::set_vector(pc::kCtrlBreakVector, ignore_key);
    dos::set_vector(pc::kCtrlCVector, ignore_key);
    // Registered once the saved vectors are valid and before the first refusal. The lambda's copy
    // of the pointer keeps the hooks alive after this function returns.
    rtl::add_exit_procedure([hooks] { exit_cleanup(*hooks); });

    if (!soundbios::dac_present()) {
        refuse(console, "This program requires a Tandy DAC.");
    }
    hooks->dac_present = true;
    soundbios::wait_for_dac_idle(hooks->transfer_complete);

    // The block size is in paragraphs: 4095 of them are 65520 bytes and too few, 4096 are 65536
    // and enough.
    if (std::uint32_t{dos::largest_free_block()} * 16 < kSoundBufferBytes) {
        refuse(console, "Insufficient memory.");
    }
    const pc::FarPtr buffer = reserve_sound_buffer();

    run_menu(console, hooks->transfer_complete, buffer);
}

}  // namespace pellora
