/*
 * Turns raw terminal bytes into keys: plain characters, a few control keys and the arrows, which
 * arrive as escape sequences. decode_keys walks the bytes once and reports how many it used. An
 * unfinished sequence at the end is left unused while more input may follow, so the caller has to
 * present those bytes again together with the new ones.
 */
#include "platform/ansi/key_decoder.h"

namespace ansi {

namespace {

constexpr char kEsc = 0x1B;
constexpr char kDel = 0x7F;
constexpr char kBs = 0x08;
constexpr char kEtx = 0x03;

TerminalKey special(SpecialKey key) { return TerminalKey{key, 0}; }

// Leaves key untouched when it returns false.
bool arrow_for(char final_byte, TerminalKey& key)
{
    switch (final_byte) {
    case 'A': key = special(SpecialKey::up); return true;
    case 'B': key = special(SpecialKey::down); return true;
    case 'C': key = special(SpecialKey::right); return true;
    case 'D': key = special(SpecialKey::left); return true;
    default: return false;
    }
}

// Length of the escape sequence at the start of bytes (which begins with
// ESC and has at least one byte after it), 0 when it runs past the end.
std::size_t sequence_length(std::string_view bytes)
{
    if (bytes[1] == 'O')
        return bytes.size() >= 3 ? 3 : 0;
    // CSI: parameter bytes 30h-3Fh, intermediates 20h-2Fh, a final 40h-7Eh.
    std::size_t i = 2;
    while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x3F)
        ++i;
    if (i == bytes.size())
        return 0;
    // A byte that cannot belong to the sequence ends it and is not counted, so it is decoded
    // afterwards as a key of its own.
    return bytes[i] >= 0x40 && bytes[i] <= 0x7E ? i + 1 : i;
}

}  // namespace

DecodedKeys decode_keys(std::string_view bytes, bool more_may_follow)
{
    DecodedKeys decoded;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const char byte = bytes[i];
        if (byte == kEsc) {
            const std::string_view rest = bytes.substr(i);
            const bool starts_sequence = rest.size() >= 2 && (rest[1] == '[' || rest[1] == 'O');
            // A lone ESC may be the Esc key or the start of a sequence; only further input, or the
            // news that none follows, can tell.
            if (rest.size() == 1 && more_may_follow)
                break;
            if (!starts_sequence) {
                decoded.keys.push_back(special(SpecialKey::escape));
                ++i;
                continue;
            }
            const std::size_t length = sequence_length(rest);
            if (length == 0) {
                if (more_may_follow)
                    break;
                // Cut off for good: Esc typed before '[' or 'O'.
                decoded.keys.push_back(special(SpecialKey::escape));
                // Skips the ESC alone, so the '[' or 'O' after it comes out as an ordinary
                // character.
                ++i;
                continue;
            }
            TerminalKey key;
            // Only the last byte counts: ESC [ 1 ; 5 C has length 6 and gives right, its
            // parameters ignored. Other sequences are swallowed without a key.
            if (arrow_for(rest[length - 1], key))
                decoded.keys.push_back(key);
            i += length;
            continue;
        }
        if (byte == '\r' || byte == '\n')
            decoded.keys.push_back(special(SpecialKey::enter));
        else if (byte == kDel || byte == kBs)
            decoded.keys.push_back(special(SpecialKey::backspace));
        else if (byte == kEtx)
            decoded.keys.push_back(special(SpecialKey::ctrl_c));
        else if (byte > 0 && byte < kDel)
            decoded.keys.push_back(TerminalKey{SpecialKey::none, byte});
        // NUL and bytes from 80h up match no branch: they give no key but still count as consumed.
        ++i;
    }
    decoded.consumed = i;
    return decoded;
}

}  // namespace ansi
