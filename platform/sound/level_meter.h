// The text of the host's live status line while the DAC records or plays:
// elapsed time as M:SS, what the transfer has come to, and the peak level
// of the last samples as a bar and in dBFS.
//
// Samples are unsigned 8-bit with silence at 80h, so a level is the largest
// distance from 80h, 0 to 128; 128 is full scale (0 dBFS) and 1, the
// smallest step, is -42.1 dBFS.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sound {

inline constexpr int kFullScaleLevel = 128;

// The peak of the samples seen since it was last taken.
class PeakLevel {
public:
    void add(const std::uint8_t* samples, std::size_t count);
    int take();

private:
    int m_peak = 0;
};

// "-6.0 dBFS"; "-inf dBFS" for silence.
std::string level_dbfs(int level);
// "[#########---------------]": 24 cells from -48 dBFS up, 2 dB each, or
// as many as given.
inline constexpr int kLevelBarCells = 24;
std::string level_bar(int level, int cells = kLevelBarCells);
// "0:07", "12:34"; minutes go on past 59.
std::string elapsed_text(double seconds);

// A recording: "0:07  77000 bytes  [...]  -6.0 dBFS".
std::string recording_status(double elapsed_seconds, std::uint64_t bytes_stored, int level);
// A transfer of known length, with the DAC's direction, divider and rate
// (to 0.1 Hz) in front and a bar of 16 cells, so that the line stays
// within 80 columns:
// "play 713  5020.4 Hz  0:01   40%  2 s left  [...]  -6.0 dBFS".
struct TransferState {
    bool plays = false;
    unsigned divider = 0;
    double rate_hz = 0;
    double elapsed_seconds = 0;
    double done_fraction = 0;
    double remaining_seconds = 0;
};
std::string transfer_status(const TransferState& transfer, int level);

}  // namespace sound
