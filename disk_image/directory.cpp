/*
 * Turns the raw bytes of a folder entry into a typed record and carries names between the padded
 * form on the disk, the dotted text of messages and the parts of a path. A lookup pads the path
 * part to the stored form and compares bytes, so stored names are not parsed back from text. The
 * functions keep no state.
 */
#include "disk_image/directory.h"

#include <algorithm>

#include "bytes/little_endian.h"

namespace disk_image {
namespace {

constexpr std::uint8_t kEndMark = 0x00;
constexpr std::uint8_t kDeletedMark = 0xE5;
constexpr std::uint8_t kStandsForE5 = 0x05;

constexpr std::uint8_t upper(std::uint8_t byte)
{
    return byte >= 'a' && byte <= 'z' ? static_cast<std::uint8_t>(byte - 'a' + 'A') : byte;
}

bool is_dots(const ShortName& name, std::size_t dots)
{
    // All eleven bytes must fit, so a name such as ".A" is no dot entry.
    for (std::size_t i = 0; i < name.size(); ++i)
        if (name[i] != (i < dots ? '.' : ' '))
            return false;
    return true;
}

bool allowed_in_name(std::uint8_t byte)
{
    // The blank is refused because it pads names on the disk; bytes from 80h up pass.
    static constexpr std::string_view kRefused = "\"*+,./:;<=>?[\\]| ";
    return byte >= 0x20 && kRefused.find(static_cast<char>(byte)) == std::string_view::npos;
}

std::string trimmed(const std::uint8_t* bytes, std::size_t length)
{
    while (length > 0 && bytes[length - 1] == ' ')
        --length;
    return std::string(bytes, bytes + length);
}

}  // namespace

StoredEntry decode_entry(const std::uint8_t* bytes)
{
    StoredEntry entry;
    std::copy_n(bytes, entry.name.size(), entry.name.begin());
    entry.attributes = bytes[0x0B];
    entry.time = little_endian::get_u16(bytes + 0x16);
    entry.date = little_endian::get_u16(bytes + 0x18);
    entry.first_cluster = little_endian::get_u16(bytes + 0x1A);
    entry.size = little_endian::get_u32(bytes + 0x1C);

    // The order matters: a piece of a long name has the volume label bit set too (0Fh holds 08h),
    // so it must be told apart first.
    if (bytes[0] == kEndMark)
        entry.kind = EntryKind::end;
    else if (bytes[0] == kDeletedMark)
        entry.kind = EntryKind::deleted;
    else if ((entry.attributes & 0x3F) == kLongNamePiece)
        entry.kind = EntryKind::long_name_piece;
    else if (entry.attributes & kVolumeLabel)
        entry.kind = EntryKind::volume_label;
    else if (is_dots(entry.name, 1))
        entry.kind = EntryKind::dot;
    else if (is_dots(entry.name, 2))
        entry.kind = EntryKind::dot_dot;
    else
        entry.kind = entry.attributes & kFolder ? EntryKind::folder : EntryKind::file;
    // The tests above read the raw first byte, so a live name starting with 05h is not taken for a
    // deleted one; only the copy gets E5h.
    if (entry.name[0] == kStandsForE5)
        entry.name[0] = kDeletedMark;
    return entry;
}

std::string display_name(const ShortName& name)
{
    std::string text = trimmed(name.data(), 8);
    const std::string extension = trimmed(name.data() + 8, 3);
    if (!extension.empty())
        text += "." + extension;
    return text;
}

std::string shown_name(const std::string& name)
{
    std::string shown = name;
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return shown;
}

std::string label_text(const ShortName& name) { return trimmed(name.data(), name.size()); }

std::optional<ShortName> short_name_of(std::string_view part)
{
    // Splitting at the first dot leaves a second one in the extension, where it is refused; "."
    // and ".." fail on their empty base.
    const std::size_t dot = part.find('.');
    const std::string_view base = part.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? std::string_view{} : part.substr(dot + 1);
    if (base.empty() || base.size() > 8 || extension.size() > 3)
        return std::nullopt;
    const auto valid = [](char c) { return allowed_in_name(static_cast<std::uint8_t>(c)); };
    if (!std::all_of(base.begin(), base.end(), valid) || !std::all_of(extension.begin(), extension.end(), valid))
        return std::nullopt;
    ShortName name;
    // With the blanks laid down first, "piano.snd" becomes PIANO, three blanks and SND; the dot is
    // not stored.
    name.fill(' ');
    for (std::size_t i = 0; i < base.size(); ++i)
        name[i] = upper(static_cast<std::uint8_t>(base[i]));
    for (std::size_t i = 0; i < extension.size(); ++i)
        name[8 + i] = upper(static_cast<std::uint8_t>(extension[i]));
    return name;
}

bool names_match(const ShortName& stored, const ShortName& wanted)
{
    // Both sides are folded because a stored name may hold lower-case letters.
    for (std::size_t i = 0; i < stored.size(); ++i)
        if (upper(stored[i]) != upper(wanted[i]))
            return false;
    return true;
}

}  // namespace disk_image
