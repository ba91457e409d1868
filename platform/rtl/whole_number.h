// The run-time library's reading of a whole number from text, as the
// programs' command lines and typed lines give it: an optional "+" or "-",
// then decimal digits or "$" and hexadecimal digits in either case.
// Nothing may follow the digits, and the value must fit a signed 32-bit
// number.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace rtl {

// Whether blanks in front of the sign are skipped (a typed line) or make
// the text no number (a command-line switch).
enum class LeadingBlanks { refuse, skip };

std::optional<std::int32_t> parse_whole_number(std::string_view text, LeadingBlanks blanks);

}  // namespace rtl
