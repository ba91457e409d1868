#include "veltron/mod_song.h"

#include <cassert>
#include <cmath>

#include "veltron/note_tuning.h"

namespace veltron {

namespace {

constexpr int kTicksPerRow = 31;
constexpr double kSecondsPerTick = 0.02;
constexpr std::uint8_t kEffectSetSpeed = 0x0F;
constexpr std::uint8_t kEffectPatternBreak = 0x0D;
constexpr int kNoteChannel = 0;
constexpr int kSpeedChannel = 2;
constexpr int kBreakChannel = 3;

std::uint8_t* cell(std::vector<std::uint8_t>& patterns, int row, int channel)
{
    const std::size_t at = (static_cast<std::size_t>(row) * kChannels + static_cast<std::size_t>(channel)) * kCellBytes;
    assert(at + kCellBytes <= patterns.size());
    return &patterns[at];
}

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

int rows_for(const SongNote& note)
{
    const double seconds = note.sample_bytes / key_c2_rate_hz(note.finetune);
    const int sounding = static_cast<int>(std::ceil(seconds / (kTicksPerRow * kSecondsPerTick)));
    return sounding + (note.looped ? 2 : 1);
}

std::vector<std::uint8_t> song_patterns(const std::vector<SongNote>& notes)
{
    assert(!notes.empty());
    int total_rows = 0;
    for (const SongNote& note : notes)
        total_rows += rows_for(note);
    const int pattern_count = (total_rows + kRowsPerPattern - 1) / kRowsPerPattern;
    std::vector<std::uint8_t> patterns(static_cast<std::size_t>(pattern_count) * kPatternBytes, 0);

    put_effect(cell(patterns, 0, kSpeedChannel), kEffectSetSpeed, kTicksPerRow);
    int row = 0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        put_note(cell(patterns, row, kNoteChannel), static_cast<int>(i + 1), kKeyC2Period);
        row += rows_for(notes[i]);
    }
    put_effect(cell(patterns, row - 1, kBreakChannel), kEffectPatternBreak, 0);
    return patterns;
}

}  // namespace veltron
