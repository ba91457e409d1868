// The ROM BIOS of the virtual Tandy 1000: every service the programs call,
// installed at its customary ROM address and vector at power-on.
//
// At every wait for a key, the text screen goes to the screen dump file
// (VPC_SCREEN_DUMP) when one is set: the screen's 25 lines, blanks at
// their ends left out, each ending in LF, then a line holding only a form
// feed (0Ch). A screen is added only when it differs from the one before.
#pragma once

#include <functional>
#include <string>

#include "platform/pc/bios_keyboard.h"
#include "platform/pc/bios_sound.h"
#include "platform/pc/bios_system.h"
#include "platform/pc/bios_video.h"
#include "platform/pc/board.h"
#include "platform/pc/settings.h"

namespace pc {

// Set up with interrupts disabled; whoever owns the machine enables them
// once it is current.
class RomBios {
public:
    RomBios(Board& board, const Settings& settings);
    RomBios(const RomBios&) = delete;
    RomBios& operator=(const RomBios&) = delete;

    KeyboardBios& keyboard() { return m_keyboard; }
    VideoBios& video() { return m_video; }
    SoundBios& sound() { return m_sound; }

    // Something more to do at every wait for a key (show the screen on the
    // terminal).
    void on_keyboard_wait(std::function<void()> action) { m_on_wait = std::move(action); }

private:
    void keyboard_wait();

    SoundBios m_sound;
    SystemBios m_system;
    KeyboardBios m_keyboard;
    VideoBios m_video;
    std::string m_screen_dump_path;
    std::string m_last_dump;
    std::function<void()> m_on_wait;
};

}  // namespace pc
