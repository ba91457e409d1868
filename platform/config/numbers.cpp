#include "platform/config/numbers.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <charconv>

namespace config {

namespace {

bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

bool is_digit_of(char c, int base)
{
    if (base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
        return true;
    return is_decimal_digit(c);
}

// The length of the run of decimal digits that starts at text[from].
std::size_t digit_run(const std::string& text, std::size_t from)
{
    std::size_t end = from;
    while (end < text.size() && is_decimal_digit(text[end]))
        ++end;
    return end - from;
}

// Digits from text[from] to the end, with at most one point that has
// digits on both sides.
bool is_plain_decimal(const std::string& text, std::size_t from)
{
    const std::size_t whole = digit_run(text, from);
    if (whole == 0)
        return false;
    const std::size_t point = from + whole;
    if (point == text.size())
        return true;
    if (text[point] != '.')
        return false;
    const std::size_t fraction = digit_run(text, point + 1);
    return fraction > 0 && point + 1 + fraction == text.size();
}

}  // namespace

std::optional<double> parse_decimal(const std::string& text, Sign sign, double lowest, double highest)
{
    std::size_t from = 0;
    if (sign == Sign::allowed && !text.empty() && (text[0] == '-' || text[0] == '+'))
        from = 1;
    if (!is_plain_decimal(text, from))
        return std::nullopt;
    // from_chars takes no "+". With the form checked it meets only digits
    // and a point, and fails only on a value beyond a double's range.
    const std::size_t skip = text[0] == '+' ? 1 : 0;
    double value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data() + skip, end, value, std::chars_format::fixed);
    if (error != std::errc() || stop != end || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

std::optional<std::uint64_t> parse_whole(const std::string& text, int base, std::uint64_t lowest,
                                         std::uint64_t highest)
{
    if (text.empty())
        return std::nullopt;
    for (char c : text)
        if (!is_digit_of(c, base))
            return std::nullopt;
    std::uint64_t value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    if (error != std::errc() || stop != end || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

std::string shown_number(double value)
{
    // Room for the digits of the largest double.
    char digits[400];
    const std::to_chars_result shown = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
    assert(shown.ec == std::errc());
    return std::string(digits, shown.ptr);
}

std::string shown_whole(std::uint64_t value, int base)
{
    char digits[64];
    const std::to_chars_result shown = std::to_chars(digits, digits + sizeof digits, value, base);
    assert(shown.ec == std::errc());
    std::string text(digits, shown.ptr);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    return text;
}

}  // namespace config
