// The Tandy 1000 sound BIOS as the programs call it: software interrupt 1Ah
// with AH = 80h..84h.
//
//   AX=8003h CX=0      presence probe; CX=5353h back means a stand-in BIOS
//                      that this program must not use
//   AH=81h             sound status: AX = the DAC's base I/O port (AX left at
//                      8100h means there is no DAC), carry set while a
//                      transfer runs
//   AH=82h             start recording: ES:BX buffer, CX bytes, DX divider
//   AH=83h AL=7        start playback: ES:BX buffer, CX bytes, DX divider
//   AH=84h             stop sound
//
// The start and stop calls return nothing; the end of a transfer is known
// only from the BIOS's call-out on interrupt 15h (transfer_complete.h), so
// a start call may return before or after its transfer has ended.
#pragma once

#include <cstdint>

#include "platform/pc/cpu.h"
#include "platform/pc/interrupt_vectors.h"

namespace soundbios {

inline constexpr std::uint16_t kProbeCall = 0x8003;
inline constexpr std::uint16_t kProbeRefusal = 0x5353;
inline constexpr std::uint16_t kStatusCall = 0x8100;
inline constexpr std::uint16_t kRecordCall = 0x8200;
inline constexpr std::uint16_t kPlayCall = 0x8307;
inline constexpr std::uint16_t kStopCall = 0x8400;

// The probe, then the status call with the registers the probe left: true
// when a usable DAC is there.
bool dac_present();

struct SoundStatus {
    std::uint16_t base_port = 0;  // what the BIOS returned in AX
    bool busy = false;            // a transfer is still running
};
SoundStatus sound_status();

void start_recording(pc::FarPtr buffer, std::uint16_t length_bytes, std::uint16_t divider);
void start_playback(pc::FarPtr buffer, std::uint16_t length_bytes, std::uint16_t divider);
void stop_sound();

}  // namespace soundbios
