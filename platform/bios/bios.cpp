/*
 * Builds the four BIOS parts and installs each in turn, passing m_system's sound calls on to
 * m_sound.
 */
#include "platform/bios/bios.h"

namespace bios {

RomBios::RomBios(pc::Board& board, config::Model model)
    : m_sound(board, model),
      m_system(board, model, [this](pc::Regs& regs) { m_sound.service(regs); }),
      m_keyboard(board),
      m_video(board)
{
    m_system.install();
    m_keyboard.install();
    m_video.install();
    m_sound.install();
}

}  // namespace bios
