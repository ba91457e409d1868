#include "pellora/number_entry.h"

#include <limits>
#include <string>

namespace pellora {

namespace {

std::optional<unsigned> digit_value(char c, unsigned base)
{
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

std::optional<std::int32_t> parse_number(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && line[i] == ' ')
        ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) {
        negative = line[i] == '-';
        ++i;
    }
    unsigned base = 10;
    if (i < line.size() && line[i] == '$') {
        base = 16;
        ++i;
    }
    if (i == line.size())
        return std::nullopt;

    // The magnitude may reach 2^31 for the most negative value; anything
    // beyond that is refused as soon as it is seen.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; i < line.size(); ++i) {
        const std::optional<unsigned> digit = digit_value(line[i], base);
        if (!digit)
            return std::nullopt;
        magnitude = magnitude * base + *digit;
        if (magnitude > kLimit)
            return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::uint16_t enter_number(Console& console, std::uint16_t low, std::uint16_t high)
{
    while (true) {
        const std::optional<std::int32_t> value = parse_number(console.read_line());
        if (value && *value >= low && *value <= high)
            return static_cast<std::uint16_t>(*value);
        console.write("Enter a number between " + std::to_string(low) + " and " + std::to_string(high) + ":  ");
    }
}

}  // namespace pellora
