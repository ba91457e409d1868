// Builds DeskMate .snd files for the tests, in either layout. Every field
// can be set, wrong values included; by default the headers come first and
// the notes' data follows them in note order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace snd_builder {

struct Note {
    std::uint8_t pitch = 33;
    std::string data;                 // the note's sound bytes
    std::int32_t sustain_start = 0;   // compact layout only
    std::int32_t sustain_end = 0;
    std::optional<std::int32_t> data_offset;  // default: where data is put
    std::optional<std::int32_t> data_length;  // default: data.size()
    std::optional<std::uint32_t> next_header; // linked layout; default: the next header

    Note& with_pitch(std::uint8_t value) { pitch = value; return *this; }
    Note& with_sustain(std::int32_t start, std::int32_t end) { sustain_start = start; sustain_end = end; return *this; }
    Note& with_offset(std::int32_t value) { data_offset = value; return *this; }
    Note& with_length(std::int32_t value) { data_length = value; return *this; }
    Note& with_next_header(std::uint32_t value) { next_header = value; return *this; }
};

// A note of pitch C2 with this sound data.
inline Note note(std::string data)
{
    Note n;
    n.data = std::move(data);
    return n;
}

struct File {
    std::vector<Note> notes;
    std::optional<int> note_count;  // default: notes.size()
    int compressed = 0;
    std::uint16_t sample_rate = 11000;  // compact layout only
    // Linked layout: filler bytes between note headers, so that only the
    // next_header fields lead from one header to the next.
    std::size_t header_gap = 0;
};

inline void put_u8(std::string& bytes, std::size_t at, std::uint32_t value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
}

inline void put_u16(std::string& bytes, std::size_t at, std::uint32_t value)
{
    put_u8(bytes, at, value);
    put_u8(bytes, at + 1, value >> 8);
}

inline void put_u32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    put_u16(bytes, at, value);
    put_u16(bytes, at + 2, value >> 16);
}

inline int count_of(const File& file)
{
    return file.note_count.value_or(static_cast<int>(file.notes.size()));
}

// The header bytes, then the data of each note; `offsets` receives where
// each note's data was put.
inline std::string with_data(std::string bytes, const File& file, std::vector<std::size_t>& offsets)
{
    for (const Note& note : file.notes) {
        offsets.push_back(bytes.size());
        bytes += note.data;
    }
    return bytes;
}

inline std::string compact(const File& file)
{
    constexpr std::size_t kHeader = 16;
    constexpr std::size_t kNoteHeader = 28;
    std::string bytes(kHeader + kNoteHeader * file.notes.size(), '\0');
    put_u8(bytes, 0, 0x1A);
    put_u8(bytes, 1, static_cast<std::uint32_t>(file.compressed));
    put_u8(bytes, 2, static_cast<std::uint32_t>(count_of(file)));
    put_u16(bytes, 14, file.sample_rate);
    std::vector<std::size_t> offsets;
    bytes = with_data(bytes, file, offsets);
    for (std::size_t i = 0; i < file.notes.size(); ++i) {
        const Note& note = file.notes[i];
        const std::size_t at = kHeader + kNoteHeader * i;
        put_u8(bytes, at, note.pitch);
        put_u32(bytes, at + 4, static_cast<std::uint32_t>(note.data_offset.value_or(static_cast<std::int32_t>(offsets[i]))));
        put_u32(bytes, at + 16, static_cast<std::uint32_t>(note.data_length.value_or(static_cast<std::int32_t>(note.data.size()))));
        put_u32(bytes, at + 20, static_cast<std::uint32_t>(note.sustain_start));
        put_u32(bytes, at + 24, static_cast<std::uint32_t>(note.sustain_end));
    }
    return bytes;
}

inline std::string linked(const File& file)
{
    constexpr std::size_t kHeader = 114;
    constexpr std::size_t kNoteHeader = 46;
    const std::size_t stride = kNoteHeader + file.header_gap;
    std::string bytes(kHeader + stride * file.notes.size(), '\xEE');
    bytes.replace(0, kHeader, kHeader, '\0');
    put_u8(bytes, 44, 0x1A);
    put_u8(bytes, 45, 0x80);
    put_u16(bytes, 46, static_cast<std::uint32_t>(count_of(file)));
    put_u16(bytes, 66, static_cast<std::uint32_t>(file.compressed));
    std::vector<std::size_t> offsets;
    bytes = with_data(bytes, file, offsets);
    for (std::size_t i = 0; i < file.notes.size(); ++i) {
        const Note& note = file.notes[i];
        const std::size_t at = kHeader + stride * i;
        bytes.replace(at, kNoteHeader, kNoteHeader, '\0');
        put_u32(bytes, at, note.next_header.value_or(static_cast<std::uint32_t>(at + stride)));
        put_u8(bytes, at + 6, note.pitch);
        put_u32(bytes, at + 10, static_cast<std::uint32_t>(note.data_offset.value_or(static_cast<std::int32_t>(offsets[i]))));
        put_u32(bytes, at + 18, static_cast<std::uint32_t>(note.data_length.value_or(static_cast<std::int32_t>(note.data.size()))));
    }
    return bytes;
}

// Sound bytes 0, 1, 2 ... 255, 0, 1 ... of the given length.
inline std::string ramp(std::size_t length)
{
    std::string data(length, '\0');
    for (std::size_t i = 0; i < length; ++i)
        data[i] = static_cast<char>(i & 0xFF);
    return data;
}

}  // namespace snd_builder
