/*
 * Runs a table of terminal byte strings through the decoder and compares both the keys it returns
 * and the number of bytes it reports as consumed. The two results together pin down what happens
 * to an unfinished escape sequence, which either stays unconsumed or is broken up into keys.
 */
#include "platform/ansi/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ansi::SpecialKey;
using ansi::TerminalKey;

TerminalKey key(SpecialKey special) { return TerminalKey{special, 0}; }
TerminalKey ch(char c) { return TerminalKey{SpecialKey::none, c}; }

struct Case {
    const char* name;
    // A std::string, so that an input can hold a NUL: that case gives its length, 4, or the text
    // would end at its first byte.
    std::string bytes;
    // Decides an Esc at the end: for "a" and Esc, true gives one key and 1 byte consumed, false
    // adds the escape key and consumes 2.
    bool more_may_follow;
    std::vector<TerminalKey> keys;
    // Dropped bytes count too: three ignored sequences of 5, 3 and 3 bytes, then q, make 12.
    std::size_t consumed;
};

TEST(KeyDecoder, TurnsTerminalBytesIntoKeys)
{
    const Case cases[] = {
        {"printable", "aZ 9~", true, {ch('a'), ch('Z'), ch(' '), ch('9'), ch('~')}, 5},
        {"Enter as CR and LF", "\r\n", true, {key(SpecialKey::enter), key(SpecialKey::enter)}, 2},
        {"Backspace as DEL and BS", "\x7f\x08", true, {key(SpecialKey::backspace), key(SpecialKey::backspace)}, 2},
        {"Ctrl-C", "\x03", true, {key(SpecialKey::ctrl_c)}, 1},
        {"other control keys pass as characters", "\t\x01", true, {ch('\t'), ch('\x01')}, 2},
        {"NUL and bytes above 7Fh are dropped", std::string("\0\xc3\xa9x", 4), true, {ch('x')}, 4},
        {"arrows CSI", "\x1b[A\x1b[B\x1b[C\x1b[D", true,
         {key(SpecialKey::up), key(SpecialKey::down), key(SpecialKey::right), key(SpecialKey::left)}, 12},
        {"arrows SS3", "\x1bOA\x1bOD", true, {key(SpecialKey::up), key(SpecialKey::left)}, 6},
        {"arrow with modifiers", "\x1b[1;5C", true, {key(SpecialKey::right)}, 6},
        {"other sequences dropped whole", "\x1b[15~\x1b[H\x1bOPq", true, {ch('q')}, 12},
        {"lone Esc at the end waits", "a\x1b", true, {ch('a')}, 1},
        {"lone Esc at the end, nothing followed", "a\x1b", false, {ch('a'), key(SpecialKey::escape)}, 2},
        {"cut-off sequence waits", "\x1b[1;", true, {}, 0},
        {"cut-off sequence for good: Esc, then its bytes", "\x1b[", false, {key(SpecialKey::escape), ch('[')}, 2},
        {"Esc before a character", "\x1bx", true, {key(SpecialKey::escape), ch('x')}, 2},
        {"Esc Esc", "\x1b\x1b[A", true, {key(SpecialKey::escape), key(SpecialKey::up)}, 4},
        {"Esc before Enter", "\x1b\r", true, {key(SpecialKey::escape), key(SpecialKey::enter)}, 2},
    };
    for (const Case& c : cases) {
        const ansi::DecodedKeys decoded = ansi::decode_keys(c.bytes, c.more_may_follow);
        // EXPECT lets the remaining checks and cases run after a mismatch.
        EXPECT_EQ(decoded.keys, c.keys) << c.name;
        EXPECT_EQ(decoded.consumed, c.consumed) << c.name;
    }
}

}  // namespace
