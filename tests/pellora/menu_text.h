// The tester's menu as its screen shows it, row by row: the second row with
// the buffer size given (right-aligned in five places) and the start
// dividers.
#pragma once

#include <string>
#include <vector>

namespace pellora_test {

inline std::vector<std::string> menu_rows(const std::string& buffer_size = "65526")
{
    return {
        "Pellora - DAC divider test program",
        "Buffer size:  " + std::string(5 - buffer_size.size(), ' ') + buffer_size +
            "    Dividers:  713 (play), 70 (record)",
        "Select one:",
        "  1  Record",
        "  2  Play",
        "  3  Set buffer size",
        "  4  Set playback divider",
        "  5  Set recording divider",
        "  6  Write buffer to disk",
        "  7  Increment playback divider and play",
        "  8  Decrement playback divider and play",
        "  9  Halt program",
        "",
        "Enter your selection:",
    };
}

// The rows as a terminal shows them, each followed by a line feed.
inline std::string menu_text()
{
    std::string text;
    for (const std::string& row : menu_rows())
        text += row + "\n";
    return text;
}

}  // namespace pellora_test
