// The keyboard BIOS: int 09h turns scan codes from port 60h into key
// words in the key buffer, and int 16h hands them to programs.
//
// int 09h: reads the code, acknowledges it through port 61h, offers it to
// int 15h AH=4Fh (carry set on the way in; carry clear on return drops
// the code), keeps the Shift, Ctrl, Alt and Caps Lock state, stores the
// key word of a make code and, after its EOI, calls int 15h AX=9102h. Ctrl-Break
// empties the buffer, sets bit 7 of 0040:0071, calls int 1Bh and stores
// the word 0000h. Every code gets a non-specific EOI.
//
// int 16h: AH=00h (and 10h) waits for a key and removes it, AX the key
// word; AH=01h (and 11h) reports one without removing it, zero flag clear
// and AX the word when there is one; AH=02h gives the shift flags in AL.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/pc/board.h"
#include "seams/notify.h"

namespace bios {

class KeyboardBios {
public:
    explicit KeyboardBios(pc::Board& board);
    void install();

    // Before int 16h waits for a key (the screen is shown then, and the
    // screen dump takes it).
    seams::Notify<>& on_wait() { return m_on_wait; }
    // When int 16h would wait for a key that can never come: the listener
    // ends the run, or presses a key in the end's stead.
    seams::Notify<>& on_no_key_can_come() { return m_no_key; }

    // The key buffer, as int 16h sees it.
    std::optional<std::uint16_t> peek_key() const;
    // Removes the key at the head of the buffer, which must hold one.
    std::uint16_t take_key();
    // Whether the buffer can take one more key word.
    bool has_room() const;
    void store_key(std::uint16_t word);

private:
    void keyboard_interrupt(pc::Regs& regs);
    void keyboard_service(pc::Regs& regs);
    // Keeps the shift state; true when a key word was stored.
    bool handle_code(std::uint8_t code);

    pc::Board& m_board;
    seams::Notify<> m_on_wait;
    seams::Notify<> m_no_key;
};

}  // namespace bios
