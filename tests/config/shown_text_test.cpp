/*
 * Checks that shown_text turns any value into short printable text for a message: special bytes
 * become escapes, plain text passes unchanged, and a long value is cut to kShownTextLimit
 * characters, the three dots included.
 */
#include "facts/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShownText, ControlCharactersAndBytesBeyondAsciiAreEscapedAndPlainTextIsKept)
{
    struct Case {
        std::string typed;
        std::string shown;
    };
    // The text with a NUL is built with its length, 7, since a plain literal would end at the NUL
    // and leave "nul".
    const Case cases[] = {
        {"", ""},
        {"C:/home/me/take.wav", "C:/home/me/take.wav"},
        {"a\nforged line", "a\\nforged line"},
        {"cr\r tab\t back\\slash", "cr\\r tab\\t back\\\\slash"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"\x1b[2J\x7f", "\\x1B[2J\\x7F"},
        {"caf\xc3\xa9", "caf\\xC3\\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(facts::shown_text(c.typed), c.shown);
    }
}

TEST(ShownText, AWordLongerThanTheLimitIsCutWithAnEllipsisAndNeverInsideAnEscape)
{
    const std::string at_limit(facts::kShownTextLimit, 'a');
    EXPECT_EQ(facts::shown_text(at_limit), at_limit);

    const std::string long_value(120 * 1024, 'x');
    const std::string shown = facts::shown_text(long_value);
    EXPECT_EQ(shown, std::string(facts::kShownTextLimit - 3, 'x') + "...");

    // Escapes are whole or absent: the cut never leaves "\x0" before the dots.
    const std::string shown_escapes = facts::shown_text(std::string(200, '\x01'));
    EXPECT_LE(shown_escapes.size(), facts::kShownTextLimit);
    EXPECT_EQ(shown_escapes.substr(shown_escapes.size() - 3), "...");
    // Byte 01h is shown as the four characters \x01, so what stands before the dots must be a
    // multiple of four long; a remainder would mean a split escape.
    EXPECT_EQ((shown_escapes.size() - 3) % 4, 0u);
}

}  // namespace
