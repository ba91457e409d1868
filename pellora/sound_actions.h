// The tester's sound actions: record into the sound buffer, play it, and
// write it to the raw sound file TESTSND.UB. The buffer is a block of DOS
// conventional memory (offset 0). Each action uses its first length bytes
// and returns only when it has finished.
#pragma once

#include <cstdint>
#include <string_view>

#include "pellora/console.h"
#include "platform/pc/cpu.h"
#include "soundbios/transfer_complete.h"

namespace pellora {

inline constexpr const char* kRawSoundFile = "TESTSND.UB";

// Both transfers end only when the BIOS's call-out sets the hook's flag;
// there is no time-out and no key that ends the wait.
void record(soundbios::TransferCompleteHook& hook, pc::FarPtr buffer, std::uint16_t length,
            std::uint16_t divider);
void play(soundbios::TransferCompleteHook& hook, pc::FarPtr buffer, std::uint16_t length, std::uint16_t divider);

// Replaces TESTSND.UB in the current directory with the first length bytes
// of the buffer. A file that cannot be created or written is reported on
// the console; a failed close is a fatal run-time error.
void write_buffer(Console& console, pc::FarPtr buffer, std::uint16_t length);

// Shows the message followed by "  Press <enter>" and waits for a line; the
// host hears of it as a failure.
void report_and_wait(Console& console, std::string_view message);

}  // namespace pellora
