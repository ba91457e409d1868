// --duration=SECONDS, for a program that records from one key press to the
// next: the host presses the start key as soon as the program waits for a
// key, and the stop key once SECONDS of machine time have passed since, on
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

class DurationKeys {
public:
    explicit DurationKeys(pc::Board& board) : m_board(board) {}

    // The value of a given --duration, which duration_option has accepted.
    void press_for(const std::string& seconds);
    // At every wait of the BIOS for a key.
    void keyboard_waits();

private:
    pc::Board& m_board;
    // Given and not yet pressed.
    std::optional<pc::Picoseconds> m_duration;
};

}  // namespace run
