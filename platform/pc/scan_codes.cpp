/*
 * Maps characters to key presses and back through one table indexed by make code.
 * stroke_for_character searches the table for the key and modifier that type a character, while
 * bios_key_word indexes it directly by scan code. The two make_and_break functions only build the
 * byte sequences for a key. No state is kept, so the shift state comes in as arguments.
 */
#include "platform/pc/scan_codes.h"

#include <array>

namespace pc {

namespace {

struct KeyCharacters {
    char normal;
    char shifted;
};

// Characters of the keys 00h-39h, unshifted and shifted; 0 where none.
constexpr std::array<KeyCharacters, 0x3A> kKeys = {{
    {0, 0},       {'\x1B', '\x1B'}, {'1', '!'},   {'2', '@'},   {'3', '#'},   {'4', '$'},
    {'5', '%'},   {'6', '^'},       {'7', '&'},   {'8', '*'},   {'9', '('},   {'0', ')'},
    {'-', '_'},   {'=', '+'},       {'\b', '\b'}, {'\t', '\t'}, {'q', 'Q'},   {'w', 'W'},
    {'e', 'E'},   {'r', 'R'},       {'t', 'T'},   {'y', 'Y'},   {'u', 'U'},   {'i', 'I'},
    {'o', 'O'},   {'p', 'P'},       {'[', '{'},   {']', '}'},   {'\r', '\r'}, {0, 0},
    {'a', 'A'},   {'s', 'S'},       {'d', 'D'},   {'f', 'F'},   {'g', 'G'},   {'h', 'H'},
    {'j', 'J'},   {'k', 'K'},       {'l', 'L'},   {';', ':'},   {'\'', '"'},  {'`', '~'},
    {0, 0},       {'\\', '|'},      {'z', 'Z'},   {'x', 'X'},   {'c', 'C'},   {'v', 'V'},
    {'b', 'B'},   {'n', 'N'},       {'m', 'M'},   {',', '<'},   {'.', '>'},   {'/', '?'},
    {0, 0},       {'*', '*'},       {0, 0},       {' ', ' '},
}};

bool is_letter_key(char normal) { return normal >= 'a' && normal <= 'z'; }

std::uint8_t break_code(std::uint8_t scan) { return static_cast<std::uint8_t>(scan | kBreakBit); }

}  // namespace

std::vector<std::uint8_t> make_and_break(std::uint8_t scan) { return {scan, break_code(scan)}; }

// The modifier's break code comes last, so the key is released while the modifier is still down:
// Ctrl with C gives 1Dh, 2Eh, AEh, 9Dh.
std::vector<std::uint8_t> make_and_break_held(std::uint8_t modifier, std::uint8_t scan)
{
    return {modifier, scan, break_code(scan), break_code(modifier)};
}

std::optional<KeyStroke> stroke_for_character(char c)
{
    // The lowest scan code wins where two keys match: '*' becomes Shift with 09h, not key 37h, and
    // 08h becomes Backspace rather than Ctrl-H.
    for (std::size_t scan = 1; scan < kKeys.size(); ++scan) {
        const KeyCharacters& key = kKeys[scan];
        const auto code = static_cast<std::uint8_t>(scan);
        // Skipping the empty entries also keeps a zero character from matching them.
        if (key.normal == 0)
            continue;
        if (c == key.normal)
            return KeyStroke{code, false, false};
        if (c == key.shifted)
            return KeyStroke{code, true, false};
        // Ctrl letters count from 1: 03h equals 'c' - 'a' + 1, so it gives key 2Eh with Ctrl.
        if (is_letter_key(key.normal) && c == key.normal - 'a' + 1)
            return KeyStroke{code, false, true};
    }
    return std::nullopt;
}

std::optional<std::uint16_t> bios_key_word(std::uint8_t scan, bool shift, bool ctrl)
{
    const auto word = [scan](int character) {
        return static_cast<std::uint16_t>((scan << 8) | (character & 0xFF));
    };
    if (scan < kKeys.size()) {
        const KeyCharacters& key = kKeys[scan];
        if (key.normal == 0)
            return std::nullopt;
        // Ctrl is tested first and so overrides Shift when both are held.
        if (ctrl) {
            if (is_letter_key(key.normal))
                return word(key.normal - 'a' + 1);
            if (scan == kScanEnter)
                return word('\n');
            if (scan == kScanBackspace)
                return word(0x7F);
            if (scan == kScanEscape)
                return word(0x1B);
            return std::nullopt;
        }
        return word(shift ? key.shifted : key.normal);
    }
    // Function keys, the cursor keys and the keypad: no character.
    if (scan == kScanNumLock || scan == kScanScrollLock || scan > 0x53)
        return std::nullopt;
    // The scan code alone tells these keys apart: Up gives 4800h.
    return word(0);
}

}  // namespace pc
