// The keyboard's scan codes (make codes; a break code is the make code
// with bit 7 set) and the BIOS's translation of them into key words: the
// scan code in the high byte, the character in the low byte (0 for keys
// without one, such as the arrows).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace pc {

inline constexpr std::uint8_t kBreakBit = 0x80;
inline constexpr std::uint8_t kScanEscape = 0x01;
inline constexpr std::uint8_t kScanBackspace = 0x0E;
inline constexpr std::uint8_t kScanEnter = 0x1C;
inline constexpr std::uint8_t kScanCtrl = 0x1D;
inline constexpr std::uint8_t kScanLeftShift = 0x2A;
inline constexpr std::uint8_t kScanC = 0x2E;
inline constexpr std::uint8_t kScanRightShift = 0x36;
inline constexpr std::uint8_t kScanAlt = 0x38;
inline constexpr std::uint8_t kScanCapsLock = 0x3A;
inline constexpr std::uint8_t kScanNumLock = 0x45;
// Ctrl with Scroll Lock is Ctrl-Break.
inline constexpr std::uint8_t kScanScrollLock = 0x46;
inline constexpr std::uint8_t kScanUp = 0x48;
inline constexpr std::uint8_t kScanLeft = 0x4B;
inline constexpr std::uint8_t kScanRight = 0x4D;
inline constexpr std::uint8_t kScanDown = 0x50;

// The codes of a key struck and let go: its make code, then its break code.
std::vector<std::uint8_t> make_and_break(std::uint8_t scan);
// The same with a modifier (Shift, Ctrl) held down around it.
std::vector<std::uint8_t> make_and_break_held(std::uint8_t modifier, std::uint8_t scan);

// The key that types a character, and whether Shift or Ctrl is held for it.
struct KeyStroke {
    std::uint8_t scan = 0;
    bool shift = false;
    bool ctrl = false;
};

// Printable ASCII, Enter (CR), Backspace, Tab, Esc and the Ctrl letters
// (01h-1Ah) have keys; other bytes have none.
std::optional<KeyStroke> stroke_for_character(char c);

// The BIOS key word for a make code under the shift state, or none for a
// key that stores nothing (the shift keys themselves, say).
std::optional<std::uint16_t> bios_key_word(std::uint8_t scan, bool shift, bool ctrl);

}  // namespace pc
