/*
 * Puts the BIOS services on one board, routes the sound functions that reach the system BIOS to
 * the sound BIOS, and hooks the keyboard's wait to dump changed screens before the caller's own
 * action runs.
 */
#include "platform/pc/bios.h"

#include <cstdio>

namespace pc {

RomBios::RomBios(Board& board, const Settings& settings)
    : m_sound(board, settings.model),
      m_system(board, settings.model, [this](Regs& regs) { m_sound.service(regs); }),
      m_keyboard(board),
      m_video(board),
      m_screen_dump_path(settings.screen_dump_path)
{
    m_system.install();
    m_keyboard.install();
    m_video.install();
    m_sound.install();
    m_keyboard.on_wait([this] { keyboard_wait(); });
    // Each run starts its dump afresh.
    if (!m_screen_dump_path.empty()) {
        if (std::FILE* file = std::fopen(m_screen_dump_path.c_str(), "wb"))
            std::fclose(file);
    }
}

void RomBios::keyboard_wait()
{
    if (!m_screen_dump_path.empty()) {
        const std::string screen = m_video.screen_text();
        if (screen != m_last_dump) {
            m_last_dump = screen;
            // Opened and closed for each screen, so the screens dumped so far are in the file even
            // if the run is cut short.
            if (std::FILE* file = std::fopen(m_screen_dump_path.c_str(), "ab")) {
                std::fwrite(screen.data(), 1, screen.size(), file);
                std::fputs("\f\n", file);
                std::fclose(file);
            }
        }
    }
    if (m_on_wait)
        m_on_wait();
}

}  // namespace pc
