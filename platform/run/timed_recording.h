// --duration=TIME, for a program that records from one key press to the
// next: the host presses the start key as soon as the program waits for a
// key, and the stop key once TIME of machine time has passed since, on
// either clock. Both are typed as scripted keys are, so they count as keys
// that can come, and keys typed meanwhile still reach the program.
#pragma once

#include <optional>
#include <string>

#include "platform/pc/board.h"
#include "platform/run/host_options.h"

namespace run {

inline constexpr const char* kDurationOption = "--duration";

HostOption duration_option();

// A time as people write it: seconds ("90", "2.5"), minutes and seconds
// ("1:30") or hours, minutes and seconds ("00:00:01.5"). Each field is one
// or more decimal digits, the last may have a fraction, and the fields
// after the first lie below 60 ("1:75" is refused rather than read as
// 2:15). None outside 0.1 to 86400 seconds.
std::optional<double> parse_duration_seconds(const std::string& value);

class DurationKeys {
public:
    explicit DurationKeys(pc::Board& board) : m_board(board) {}

    // The value of a given --duration, which duration_option has accepted.
    void press_for(const std::string& value);
    // At every wait of the BIOS for a key.
    void keyboard_waits();

private:
    pc::Board& m_board;
    // Given and not yet pressed.
    std::optional<pc::Picoseconds> m_duration;
};

}  // namespace run
