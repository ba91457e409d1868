/*
 * Reduces 8-bit samples to a peak distance from silence and formats that number, with times and
 * counts, as one line of status text. PeakLevel gathers the peak over any number of add calls
 * until take hands it out and clears it. The two status functions join pieces from the same
 * elapsed-time, bar and dBFS helpers.
 */
#include "platform/sound/level_meter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "facts/dac_levels.h"
#include "platform/sound/sample_stream.h"

namespace sound {

namespace {

constexpr double kBarFloorDb = -48;
constexpr int kTransferBarCells = 16;

// Needs a level above 0, since the logarithm of 0 is minus infinity; both callers handle 0
// themselves.
double level_db(int level) { return 20 * std::log10(static_cast<double>(level) / kFullScaleLevel); }

}  // namespace

void PeakLevel::add(const std::uint8_t* samples, std::size_t count)
{
    // Sample 0 gives 128 but sample 255 only 127, so full scale is reached on the low side alone.
    for (std::size_t i = 0; i < count; ++i)
        m_peak = std::max(m_peak, std::abs(samples[i] - facts::kSilentSample));
}

int PeakLevel::take()
{
    const int peak = m_peak;
    m_peak = 0;
    return peak;
}

std::string level_dbfs(int level)
{
    if (level <= 0)
        return "-inf dBFS";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dBFS", level_db(level));
    return text;
}

std::string level_bar(int level, int cells)
{
    int filled = 0;
    if (level > 0) {
        // Level 64 is about -6.0 dB: 42 of the 48 dB, so 21 of 24 cells.
        const double share = (level_db(level) - kBarFloorDb) / -kBarFloorDb * cells;
        filled = std::clamp(static_cast<int>(std::lround(share)), 0, cells);
    }
    return '[' + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(cells - filled), '-') + ']';
}

std::string elapsed_text(double seconds)
{
    // Fractions are cut, so 7.9 s reads 0:07; negative times read 0:00.
    const long whole = std::max(0L, static_cast<long>(seconds));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

std::string recording_status(double elapsed_seconds, std::uint64_t bytes_stored, int level)
{
    char bytes[48];
    std::snprintf(bytes, sizeof bytes, "%llu bytes", static_cast<unsigned long long>(bytes_stored));
    return elapsed_text(elapsed_seconds) + "  " + bytes + "  " + level_bar(level) + "  " + level_dbfs(level);
}

std::string transfer_status(const TransferState& transfer, int level)
{
    char dac[48];
    std::snprintf(dac, sizeof dac, "%s %u  %.1f Hz", transfer.plays ? "play" : "record", transfer.divider,
                  transfer.rate_hz);
    char progress[48];
    // Percent is cut and seconds are rounded up: 0.999 done shows 99%, and 1.2 s left shows 2.
    std::snprintf(progress, sizeof progress, "%3d%%  %ld s left",
                  static_cast<int>(std::clamp(transfer.done_fraction, 0.0, 1.0) * 100),
                  static_cast<long>(std::ceil(std::max(0.0, transfer.remaining_seconds))));
    return std::string(dac) + "  " + elapsed_text(transfer.elapsed_seconds) + "  " + progress + "  " +
           level_bar(level, kTransferBarCells) + "  " + level_dbfs(level);
}

}  // namespace sound
