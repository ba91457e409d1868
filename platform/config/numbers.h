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

}  // namespace config
