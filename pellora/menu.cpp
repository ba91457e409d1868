/*
 * Builds the whole menu as one string and writes it to a cleared screen. menu_text touches no
 * console, so the text can be had without drawing it.
 */
#include "pellora/menu.h"

namespace pellora {

namespace {

// Pads with blanks in front: 713 at width 5 gets two. A longer number is not cut.
std::string right_aligned(unsigned value, std::size_t width)
{
    std::string digits = std::to_string(value);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), ' ');
    return digits;
}

}  // namespace

std::string menu_text(const TesterSettings& settings)
{
    std::string text;
    const auto line = [&text](const std::string& s) { text += s + "\r\n"; };
    line("Pellora - DAC divider test program");
    line("Buffer size:  " + right_aligned(settings.buffer_size, 5) + "    Dividers:  " +
         std::to_string(settings.playback_divider) + " (play), " + std::to_string(settings.recording_divider) +
         " (record)");
    line("Select one:");
    line("  1  Record");
    line("  2  Play");
    line("  3  Set buffer size");
    line("  4  Set playback divider");
    line("  5  Set recording divider");
    line("  6  Write buffer to disk");
    line("  7  Increment playback divider and play");
    line("  8  Decrement playback divider and play");
    line("  9  Halt program");
    line("");
    // Added without the line helper, so that the cursor stays behind the prompt for the typed
    // number.
    text += "Enter your selection:  ";
    return text;
}

void draw_menu(Console& console, const TesterSettings& settings)
{
    console.clear();
    console.write(menu_text(settings));
}

}  // namespace pellora
