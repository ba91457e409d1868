// VPC_KEYS: entries "SECONDS:TEXT" separated by ";", each typing TEXT at
// that machine time. TEXT takes the escapes \r (Enter), \e (Esc),
// \b (Backspace), \xHH, \; and \\; "^C" and "^Break" as a whole TEXT are
// those key combinations. Every character must be one that a key of the
// keyboard types.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/config/settings.h"

namespace config {

// The latest time a key may be scripted for. The machine's clock counts
// picoseconds in a signed 64-bit number, which reaches about 106 days;
// this leaves room for what runs after the last key.
inline constexpr double kLatestKeySeconds = 9'000'000;

// Whether a key of the keyboard types the character: printable ASCII
// (20h to 7Eh), and the Ctrl letters (01h to 1Ah, Enter, Tab and Backspace
// among them) and Esc.
bool keyboard_types(char c);

std::optional<std::vector<ScriptedKeys>> parse_scripted_keys(const std::string& text);

}  // namespace config
