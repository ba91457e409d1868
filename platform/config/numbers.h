// Numbers in settings, read strictly: the whole text is the number, with
// no blank before or after it, no exponent, no hexadecimal prefix and a
// sign only where a negative value means something.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace config {

enum class Sign { none, allowed };

// Decimal digits, optionally a point and more digits ("25000", "0.5");
// with Sign::allowed a leading "-" or "+" as well. None when the text is
// not of that form or its value lies outside [lowest, highest].
std::optional<double> parse_decimal(const std::string& text, Sign sign, double lowest, double highest);

// Digits only, in base 10 or 16, within [lowest, highest].
std::optional<std::uint64_t> parse_whole(const std::string& text, int base, std::uint64_t lowest,
                                         std::uint64_t highest);

// A number as the settings take it, for the texts that name a range: the
// fewest digits that read back as the value, with no exponent ("9000000",
// "0.5"); a whole number in base 10 or 16, hexadecimal in capitals ("9FFF").
std::string shown_number(double value);
std::string shown_whole(std::uint64_t value, int base);

}  // namespace config
