/*
 * Reads the text in one pass: blanks, sign, base, then digits into a 64-bit magnitude. The sign is
 * applied last, and a text that breaks the form or the range gives nullopt.
 */
#include "platform/rtl/whole_number.h"

#include <limits>

namespace rtl {

namespace {

std::optional<unsigned> digit_value(char c, unsigned base)
{
    // Starting at base makes a character that is no digit fail the check below, as "a" (10) does
    // in base 10.
    unsigned value = base;
    if (c >= '0' && c <= '9')
        value = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f')
        value = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
        value = static_cast<unsigned>(c - 'A' + 10);
    if (value >= base)
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::int32_t> parse_whole_number(std::string_view text, LeadingBlanks blanks)
{
    std::size_t i = 0;
    if (blanks == LeadingBlanks::skip)
        while (i < text.size() && text[i] == ' ')
            ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    unsigned base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    }
    // A sign or "$" alone, like an empty text, is no number.
    if (i == text.size())
        return std::nullopt;

    // The magnitude may reach 2^31 for the most negative value; anything
    // beyond that is refused as soon as it is seen.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const std::optional<unsigned> digit = digit_value(text[i], base);
        if (!digit)
            return std::nullopt;
        magnitude = magnitude * base + *digit;
        // Checked after each digit, so magnitude stays far below the 64-bit range.
        if (magnitude > kLimit)
            return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    // Both "2147483648" and "-2147483648" pass the loop; only the negative one fits.
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace rtl
