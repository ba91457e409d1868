/*
 * Lays the notes end to end as pattern rows. song_patterns first adds up rows_for over the notes
 * to size a zeroed buffer, then walks the notes again, writing each at the current row and moving
 * on by the same rows_for. Both passes must agree, or a cell would fall outside the buffer.
 */
#include "veltron/mod_song.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace veltron {

namespace {

constexpr int kTicksPerRow = 31;
constexpr double kSecondsPerTick = 0.02;
constexpr double kRowSeconds = kTicksPerRow * kSecondsPerTick;
constexpr int kRepeatPasses = 2;
constexpr double kShortestHoldSeconds = 2.0;
constexpr std::uint8_t kEffectSetSpeed = 0x0F;
constexpr std::uint8_t kEffectPatternBreak = 0x0D;
// Channels 1 and 4 play on the Amiga's left, 2 and 3 on its right.
constexpr int kLeftNoteChannel = 0;
constexpr int kRightNoteChannel = 1;
constexpr int kSpeedChannel = 2;
constexpr int kBreakChannel = 3;

std::uint8_t* cell(std::vector<std::uint8_t>& patterns, int row, int channel)
{
    const std::size_t at = (static_cast<std::size_t>(row) * kChannels + static_cast<std::size_t>(channel)) * kCellBytes;
    assert(at + kCellBytes <= patterns.size());
    return &patterns[at];
}

// Instrument 18 (0x12) at period 428 (0x1AC) gives 0x11, 0xAC, 0x20. This clears the effect
// nibble, so an effect in the same cell has to be put after the note.
void put_note(std::uint8_t* bytes, int instrument, std::uint16_t period)
{
    bytes[0] = static_cast<std::uint8_t>((instrument & 0xF0) | (period >> 8));
    bytes[1] = static_cast<std::uint8_t>(period & 0xFF);
    bytes[2] = static_cast<std::uint8_t>((instrument & 0x0F) << 4);
}

void put_effect(std::uint8_t* bytes, std::uint8_t effect, std::uint8_t parameter)
{
    bytes[2] = static_cast<std::uint8_t>((bytes[2] & 0xF0) | effect);
    bytes[3] = parameter;
}

}  // namespace

// A row lasts 0.62 s. A one-shot of 1 s takes 2 rows plus 1, hence 3; a looped 1 s sample with a
// short repeat takes 3 s in all, hence 5.
int rows_for(const SongNote& note)
{
    const double rate_hz = tracker_rate_hz(note.key);
    const double sample_seconds = note.sample_bytes / rate_hz;
    if (!note.looped)
        return static_cast<int>(std::ceil(sample_seconds / kRowSeconds)) + 1;
    const double hold_seconds = std::max(kRepeatPasses * note.repeat_bytes / rate_hz, kShortestHoldSeconds);
    return static_cast<int>(std::ceil((sample_seconds + hold_seconds) / kRowSeconds));
}

std::vector<std::uint8_t> song_patterns(const std::vector<SongNote>& notes)
{
    assert(!notes.empty());
    int total_rows = 0;
    for (const SongNote& note : notes)
        total_rows += rows_for(note);
    // Rounds up to whole patterns: 64 rows need one, 65 need two.
    const int pattern_count = (total_rows + kRowsPerPattern - 1) / kRowsPerPattern;
    std::vector<std::uint8_t> patterns(static_cast<std::size_t>(pattern_count) * kPatternBytes, 0);

    put_effect(cell(patterns, 0, kSpeedChannel), kEffectSetSpeed, kTicksPerRow);
    int row = 0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const std::uint16_t period = key_period(notes[i].key.key);
        put_note(cell(patterns, row, kLeftNoteChannel), static_cast<int>(i + 1), period);
        put_note(cell(patterns, row, kRightNoteChannel), static_cast<int>(i + 1), period);
        row += rows_for(notes[i]);
    }
    // After the loop row equals total_rows, so the last row in use is one before it.
    put_effect(cell(patterns, row - 1, kBreakChannel), kEffectPatternBreak, 0);
    return patterns;
}

}  // namespace veltron
