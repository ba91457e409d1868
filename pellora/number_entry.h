// Whole numbers typed by the user: the settings and the menu selection.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "pellora/console.h"
#include "platform/rtl/whole_number.h"

namespace pellora {

// Reads a line as a whole number (rtl::parse_whole_number), blanks in
// front skipped.
std::optional<std::int32_t> parse_number(std::string_view line);

// Reads lines until one holds a number from low to high and gives it. After
// every other line it asks again behind "Enter a number between LOW and
// HIGH:  ".
std::uint16_t enter_number(Console& console, std::uint16_t low, std::uint16_t high);

}  // namespace pellora
