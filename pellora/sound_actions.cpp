/*
 * Runs the BIOS transfers as blocking calls and saves the buffer through DOS. record and play
 * share one hook and one flag, so a transfer has to end before the next one starts. Errors in
 * creating or writing the file go through report_and_wait and return to the caller.
 */
#include "pellora/sound_actions.h"

#include <cassert>
#include <string>

#include "platform/dos/dos.h"
#include "platform/rtl/host_notes.h"
#include "platform/rtl/runtime_error.h"
#include "soundbios/sound_bios_calls.h"

namespace pellora {

// The flag is cleared before the start call, so a call-out that comes while
// the call is still running is not lost.
void record(soundbios::TransferCompleteHook& hook, pc::FarPtr buffer, std::uint16_t length,
            std::uint16_t divider)
{
    hook.clear_flag();
    soundbios::start_recording(buffer, length, divider);
    hook.wait_for_flag();
}

void play(soundbios::TransferCompleteHook& hook, pc::FarPtr buffer, std::uint16_t length, std::uint16_t divider)
{
    hook.clear_flag();
    soundbios::start_playback(buffer, length, divider);
    hook.wait_for_flag();
}

void write_buffer(Console& console, pc::FarPtr buffer, std::uint16_t length)
{
    const dos::Result<dos::Handle> file = dos::create(kRawSoundFile);
    if (!file.ok()) {
        report_and_wait(console, "Unable to create output file.");
        return;
    }
    assert(buffer.offset == 0);
    // Only the segment is passed on, so an offset other than 0 would be lost here.
    const std::uint8_t* bytes = dos::block_bytes(buffer.segment, length);
    const dos::Result<std::uint16_t> written = dos::write(file.value(), bytes, length);
    // A write can succeed and still come back short, as on a full disk, so the count is checked
    // too.
    if (!written.ok() || written.value() < length)
        report_and_wait(console, "Error writing file.");
    // The file is closed after a failed write as well, so the handle is given back.
    const dos::Status closed = dos::close(file.value());
    if (!closed.ok())
        rtl::runtime_error(closed.error());
}

void report_and_wait(Console& console, std::string_view message)
{
    rtl::report_failure(message);
    console.write(std::string(message) + "  Press <enter>");
    console.read_line();
}

}  // namespace pellora
