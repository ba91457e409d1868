/*
 * Each function loads a fresh register set, raises the sound BIOS interrupt and reads what it
 * needs from the same registers, keeping no state between calls.
 */
#include "soundbios/sound_bios_calls.h"

namespace soundbios {

namespace {

void start_transfer(std::uint16_t call, pc::FarPtr buffer, std::uint16_t length_bytes, std::uint16_t divider)
{
    pc::Regs regs;
    regs.ax = call;
    regs.es = buffer.segment;
    regs.bx = buffer.offset;
    regs.cx = length_bytes;
    regs.dx = divider;
    pc::int86(pc::kSoundBiosVector, regs);
}

}  // namespace

bool dac_present()
{
    pc::Regs regs;
    regs.ax = kProbeCall;
    regs.cx = 0;
    pc::int86(pc::kSoundBiosVector, regs);
    // The probe and the status call share one register set, so CX must be tested before the second
    // interrupt can overwrite it.
    if (regs.cx == kProbeRefusal)
        return false;
    regs.ax = kStatusCall;
    pc::int86(pc::kSoundBiosVector, regs);
    // Any AX other than 8100h counts as a port, so 00C4h, for instance, gives true.
    return regs.ax != kStatusCall;
}

SoundStatus sound_status()
{
    pc::Regs regs;
    regs.ax = kStatusCall;
    pc::int86(pc::kSoundBiosVector, regs);
    return SoundStatus{regs.ax, regs.carry};
}

void start_recording(pc::FarPtr buffer, std::uint16_t length_bytes, std::uint16_t divider)
{
    start_transfer(kRecordCall, buffer, length_bytes, divider);
}

void start_playback(pc::FarPtr buffer, std::uint16_t length_bytes, std::uint16_t divider)
{
    start_transfer(kPlayCall, buffer, length_bytes, divider);
}

void stop_sound()
{
    pc::Regs regs;
    regs.ax = kStopCall;
    pc::int86(pc::kSoundBiosVector, regs);
}

}  // namespace soundbios
