/*
 * Turns typed lines into numbers; enter_number reads from the console until parse_number gives a
 * value within both limits, the limits included.
 */
#include "pellora/number_entry.h"

#include <string>

#include "platform/rtl/whole_number.h"

namespace pellora {

std::optional<std::int32_t> parse_number(std::string_view line)
{
    return rtl::parse_whole_number(line, rtl::LeadingBlanks::skip);
}

std::uint16_t enter_number(Console& console, std::uint16_t low, std::uint16_t high)
{
    while (true) {
        const std::optional<std::int32_t> value = parse_number(console.read_line());
        // The range is checked before the value is narrowed to 16 bits; otherwise 70000 would turn
        // into 4464 and be accepted.
        if (value && *value >= low && *value <= high)
            return static_cast<std::uint16_t>(*value);
        console.write("Enter a number between " + std::to_string(low) + " and " + std::to_string(high) + ":  ");
    }
}

}  // namespace pellora
