// The ROM BIOS of the virtual Tandy 1000: every service the programs call,
// installed at its customary ROM address and vector at power-on.
#pragma once

#include "platform/bios/bios_keyboard.h"
#include "platform/bios/bios_sound_services.h"
#include "platform/bios/bios_system.h"
#include "platform/bios/bios_video.h"
#include "platform/config/settings.h"
#include "platform/pc/board.h"

namespace bios {

// Set up with interrupts disabled; whoever owns the machine enables them
// once it is current.
class RomBios {
public:
    RomBios(pc::Board& board, config::Model model);
    RomBios(const RomBios&) = delete;
    RomBios& operator=(const RomBios&) = delete;

    KeyboardBios& keyboard() { return m_keyboard; }
    VideoBios& video() { return m_video; }
    SoundBios& sound() { return m_sound; }


private:
    SoundBios m_sound;
    SystemBios m_system;
    KeyboardBios m_keyboard;
    VideoBios m_video;
};

}  // namespace bios
