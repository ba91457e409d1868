// The ROM BIOS of the virtual Tandy 1000: every service the programs call,
// installed at its customary ROM address and vector at power-on.
#pragma once

#include <functional>
#include <vector>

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

    // Something more to do at every wait for a key (show the screen on the
    // terminal, add it to the screen dump), in the order added.
    void on_keyboard_wait(std::function<void()> action) { m_on_wait.push_back(std::move(action)); }

private:
    SoundBios m_sound;
    SystemBios m_system;
    KeyboardBios m_keyboard;
    VideoBios m_video;
    std::vector<std::function<void()>> m_on_wait;
};

}  // namespace bios
