// Folder entries of 32 bytes and their 8.3 names.
//
//   offset  width  field
//       0      8  name, blank-padded; a first byte of 00h ends the folder,
//                 E5h marks a deleted entry, 05h stands for a name that
//                 starts with the byte E5h
//       8      3  extension, blank-padded
//      0Bh     1  attributes (below); 0Fh marks a piece of a long name
//      16h     2  time of the last write
//      18h     2  date of the last write
//      1Ah     2  first cluster (0 for an empty file)
//      1Ch     4  size in bytes (0 for a folder)
//
// Long names are left to the pieces of long names and passed over: the 8.3
// name beside them is the one that counts, as it is under DOS.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace disk_image {

inline constexpr std::size_t kEntryBytes = 32;

inline constexpr std::uint8_t kReadOnly = 0x01;
inline constexpr std::uint8_t kHidden = 0x02;
inline constexpr std::uint8_t kSystem = 0x04;
inline constexpr std::uint8_t kVolumeLabel = 0x08;
inline constexpr std::uint8_t kFolder = 0x10;
inline constexpr std::uint8_t kArchive = 0x20;
inline constexpr std::uint8_t kLongNamePiece = 0x0F;

// The name and extension as DOS keeps them: eight and three bytes, padded
// with blanks, the first byte as it reads (E5h, never 05h).
using ShortName = std::array<std::uint8_t, 11>;

enum class EntryKind { end, deleted, long_name_piece, volume_label, dot, dot_dot, file, folder };

struct StoredEntry {
    EntryKind kind = EntryKind::end;
    ShortName name{};
    std::uint8_t attributes = 0;
    std::uint16_t time = 0;
    std::uint16_t date = 0;
    std::uint16_t first_cluster = 0;
    std::uint32_t size = 0;
};

StoredEntry decode_entry(const std::uint8_t* bytes);

// "PIANO.SND": the name without its blanks, and the extension behind a dot
// where there is one.
std::string display_name(const ShortName& name);
// A name as a one-line message can show it: control bytes become '?'.
std::string shown_name(const std::string& name);
// A volume label: the eleven bytes without the blanks that end them.
std::string label_text(const ShortName& name);

// The 8.3 form of a path part as DOS would look it up, its ASCII letters
// in upper case; none where the part cannot be an 8.3 name (more than
// eight characters before the dot or three after, a second dot, a
// character DOS does not take in names, "." and ".." themselves).
std::optional<ShortName> short_name_of(std::string_view part);

// Whether a stored name is the one looked up, whatever the case of its
// ASCII letters.
bool names_match(const ShortName& stored, const ShortName& wanted);

}  // namespace disk_image
