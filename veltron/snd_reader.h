// DeskMate .snd files in their two layouts, linked and compact: telling
// them apart, checking the file and every note, and loading the sound data
// of every accepted note into conventional memory before any output is
// written. A fault of the file stops the program; a fault of one note skips
// that note with a line of its own.
//
// Linked layout: a 114-byte file header (signature 1Ah 80h at 44, u16 note
// count at 46, u16 compressed flag at 66), then 46-byte note headers, each
// giving the position of the next (u32 at 0; u8 pitch at 6, i32 data offset
// at 10, i32 data length at 18).
//
// Compact layout: a 16-byte file header (signature 1Ah at 0, u8 compressed
// flag at 1, u8 note count at 2, u16 sampling rate at 14), then 28-byte note
// headers one after another (u8 pitch at 0, i32 data offset at 4, i32 data
// length at 16, i32 sustain start at 20 and sustain end at 24, indexes into
// the note's data).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace veltron {

inline constexpr int kMaxNotes = 16;
// The longest sample a .mod instrument holds: 65535 words less the zero word.
inline constexpr std::int32_t kMaxNoteBytes = 131070;
// Sound data is read and held in blocks of at most this size.
inline constexpr std::int32_t kBlockBytes = 32768;
inline constexpr int kMaxBlocks = 4;

inline constexpr std::uint8_t kNoPitch = 255;

struct NoteRecord {
    bool valid = false;
    std::uint8_t pitch = 0;
    std::int32_t data_offset = 0;
    std::int32_t data_length = 0;
    std::int32_t loop_start = 0;
    std::int32_t loop_end = 0;
    // Segments of the conventional-memory blocks that hold the data, 32768
    // bytes each but the last used one; 0 where no block is needed.
    std::array<std::uint16_t, kMaxBlocks> blocks{};
};

struct SndContents {
    int note_count = 0;
    // The compact layout's sampling rate; the linked layout gives none (0).
    std::uint32_t sample_rate_hz = 0;
    // Slot i of the file is note_table[i - 1].
    std::array<NoteRecord, kMaxNotes> note_table{};
};

enum class Layout { linked, compact };

Layout detect_layout(const std::string& file_name);

// Fill the contents, report progress and skipped notes, load the data and
// close the file; every fault of the file ends the program inside them.
void read_linked_snd(const std::string& file_name, SndContents& contents);
void read_compact_snd(const std::string& file_name, SndContents& contents);

// The bytes of block k (1 to 4) of a loaded note.
std::uint8_t* block_data(const NoteRecord& note, int k, std::int32_t size);

}  // namespace veltron
