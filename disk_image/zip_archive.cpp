/*
 * Takes the one file out of a zip archive and gives it back as a source in memory. It works from
 * the back: the end record leads to the central directory, whose entry leads to the local header
 * and the packed bytes behind it. Each offset and size is held against the archive's real size
 * before bytes are read by it. The bytes are unpacked and their CRC-32 compared before an image is
 * returned; a failure at any step comes back as a line of text instead.
 */
#include "disk_image/zip_archive.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "bytes/little_endian.h"
#include "disk_image/crc32.h"
#include "disk_image/inflate.h"

namespace disk_image {
namespace {

constexpr std::uint32_t kEndRecordId = 0x06054B50;
constexpr std::uint32_t kCentralEntryId = 0x02014B50;
constexpr std::uint32_t kLocalHeaderId = 0x04034B50;
// The fixed parts of the three records. Names, extra fields and comments follow them, with lengths
// given inside the fixed part.
constexpr std::size_t kEndRecordBytes = 22;
constexpr std::size_t kCentralEntryBytes = 46;
constexpr std::size_t kLocalHeaderBytes = 30;
// The comment's length is a 16-bit field, so the end record starts at most 22 + 65535 = 65557
// bytes before the end of the archive.
constexpr std::size_t kLongestComment = 0xFFFF;
constexpr std::uint16_t kEncryptedFlag = 0x0001;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::size_t kNamesShown = 4;
const char* const kOneImage = "an image drive takes a zip of exactly one image";

// Sizes, method and CRC come from the central directory alone; the local header is used only to
// find where the data starts.
struct CentralEntry {
    std::string name;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint32_t packed_size = 0;
    std::uint32_t size = 0;
    std::uint32_t local_offset = 0;
};

// All count bytes or none. The buffer is allocated before the read, so callers bound count first,
// by a constant or by the archive's size.
std::optional<std::vector<std::uint8_t>> read_bytes(const ByteSource& source, std::uint64_t offset, std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    if (!read_exactly(source, offset, bytes.data(), count))
        return std::nullopt;
    return bytes;
}

// Names as they can be shown on one line: control bytes become '?'.
std::string printable(const std::uint8_t* bytes, std::size_t length)
{
    std::string name(bytes, bytes + length);
    // Bytes from 80h up are kept as they are. The cast matters where char is signed: they would be
    // negative there and count as control bytes.
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return name;
}

std::string hex32(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08Xh", value);
    return text;
}

// An empty refusal means that files is complete, even if it has no elements.
struct Directory {
    std::vector<CentralEntry> files;
    std::string refusal;
};

// The files of the central directory, from the end record on.
Directory read_directory(const ByteSource& archive)
{
    const std::uint64_t size = archive.size();
    if (size < kEndRecordBytes)
        return {{}, "it is " + std::to_string(size) + " bytes long, too short to be a zip archive"};
    const std::size_t tail_size = static_cast<std::size_t>(std::min<std::uint64_t>(size, kEndRecordBytes + kLongestComment));
    const std::uint64_t tail_start = size - tail_size;
    const std::optional<std::vector<std::uint8_t>> tail = read_bytes(archive, tail_start, tail_size);
    if (!tail)
        return {{}, "its end cannot be read"};

    // The last end record whose comment ends within the archive.
    std::optional<std::size_t> end_at;
    // Searches backwards from the last place a whole record fits. The test comes before the
    // decrement, so offset 0 is still tried and the unsigned counter is never used after wrapping:
    // a tail of 22 bytes starts at 1 and looks at 0 once.
    for (std::size_t at = tail_size - kEndRecordBytes + 1; at-- > 0;) {
        const std::uint8_t* record = tail->data() + at;
        if (little_endian::get_u32(record) == kEndRecordId &&
            at + kEndRecordBytes + little_endian::get_u16(record + 20) <= tail_size) {
            end_at = at;
            break;
        }
    }
    if (!end_at)
        return {{}, "it is not a zip archive: it has no end-of-central-directory record"};
    const std::uint8_t* end = tail->data() + *end_at;
    const std::uint16_t disk = little_endian::get_u16(end + 4);
    const std::uint16_t directory_disk = little_endian::get_u16(end + 6);
    const std::uint16_t entries_here = little_endian::get_u16(end + 8);
    const std::uint16_t entries = little_endian::get_u16(end + 10);
    const std::uint32_t directory_size = little_endian::get_u32(end + 12);
    const std::uint32_t directory_offset = little_endian::get_u32(end + 16);
    // Zip64 archives put all ones in fields whose real value stands elsewhere. This goes before
    // the other checks, which would take those values literally and give a misleading reason.
    if (entries == 0xFFFF || directory_size == 0xFFFFFFFFu || directory_offset == 0xFFFFFFFFu)
        return {{}, "it is a zip64 archive, which an image drive does not read"};
    if (disk != 0 || directory_disk != 0 || entries_here != entries)
        return {{}, "it is spread over several disks, which an image drive does not read"};
    // Offsets in the tail are turned into offsets in the archive. The sum below is made in 64 bits
    // so that two large 32-bit fields cannot wrap round, and it also bounds the buffer allocated
    // for the directory.
    const std::uint64_t end_offset = tail_start + *end_at;
    if (std::uint64_t{directory_offset} + directory_size > end_offset)
        return {{}, "its central directory runs past its end record"};
    const std::optional<std::vector<std::uint8_t>> directory = read_bytes(archive, directory_offset, directory_size);
    if (!directory)
        return {{}, "its central directory cannot be read"};

    Directory result;
    std::size_t at = 0;
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::uint8_t* entry = directory->data() + at;
        // The size is tested first, so that the id is read only where a whole fixed part is left.
        // The same holds below: the name is touched only once the entry's full length is known to
        // fit.
        if (at + kCentralEntryBytes > directory->size() || little_endian::get_u32(entry) != kCentralEntryId)
            return {{}, "its central directory holds fewer entries than its end record gives"};
        const std::size_t name_length = little_endian::get_u16(entry + 28);
        // The fixed part, then the name, the extra field and the comment: a name of 8 characters
        // with neither of the others makes 54 bytes.
        const std::size_t entry_bytes = kCentralEntryBytes + name_length + little_endian::get_u16(entry + 30) +
                                        little_endian::get_u16(entry + 32);
        if (at + entry_bytes > directory->size())
            return {{}, "its central directory holds fewer entries than its end record gives"};
        CentralEntry file;
        file.name = printable(entry + kCentralEntryBytes, name_length);
        file.flags = little_endian::get_u16(entry + 8);
        file.method = little_endian::get_u16(entry + 10);
        file.crc = little_endian::get_u32(entry + 16);
        file.packed_size = little_endian::get_u32(entry + 20);
        file.size = little_endian::get_u32(entry + 24);
        file.local_offset = little_endian::get_u32(entry + 42);
        at += entry_bytes;
        // A folder's entry ends in a slash and holds nothing.
        if (!file.name.empty() && file.name.back() == '/' && file.size == 0)
            continue;
        if (file.packed_size == 0xFFFFFFFFu || file.size == 0xFFFFFFFFu || file.local_offset == 0xFFFFFFFFu)
            return {{}, file.name + " has zip64 sizes, which an image drive does not read"};
        result.files.push_back(std::move(file));
    }
    return result;
}

// For two files or more. Six are shown as the first four names "and 2 more", which keeps the
// refusal to one line.
std::string several_files(const std::vector<CentralEntry>& files)
{
    std::string names;
    for (std::size_t i = 0; i < std::min(files.size(), kNamesShown); ++i)
        names += (i == 0 ? "" : ", ") + files[i].name;
    if (files.size() > kNamesShown)
        names += " and " + std::to_string(files.size() - kNamesShown) + " more";
    return "it holds " + std::to_string(files.size()) + " files (" + names + "); " + kOneImage;
}

// The file's bytes as the archive stores them, behind its local header.
std::optional<std::vector<std::uint8_t>> packed_bytes(const ByteSource& archive, const CentralEntry& file,
                                                      std::string& refusal)
{
    const std::optional<std::vector<std::uint8_t>> header = read_bytes(archive, file.local_offset, kLocalHeaderBytes);
    if (!header || little_endian::get_u32(header->data()) != kLocalHeaderId) {
        refusal = file.name + " has no local header where the central directory says";
        return std::nullopt;
    }
    // The name and extra lengths are read again from the local header, since its extra field may
    // differ in length from the central one. A header at 0 with a name of 8 and no extra field
    // puts the data at 38.
    const std::uint64_t data_offset = std::uint64_t{file.local_offset} + kLocalHeaderBytes +
                                      little_endian::get_u16(header->data() + 26) +
                                      little_endian::get_u16(header->data() + 28);
    // Tested before the read, so a false packed size cannot ask for a buffer larger than the
    // archive.
    if (data_offset + file.packed_size > archive.size()) {
        refusal = file.name + "'s bytes run past the end of the archive";
        return std::nullopt;
    }
    std::optional<std::vector<std::uint8_t>> bytes = read_bytes(archive, data_offset, file.packed_size);
    if (!bytes)
        refusal = file.name + " cannot be read";
    return bytes;
}

}  // namespace

Unzipping unzip_image(const ByteSource& archive)
{
    const Directory directory = read_directory(archive);
    if (!directory.refusal.empty())
        return {nullptr, {}, directory.refusal};
    if (directory.files.empty())
        return {nullptr, {}, std::string("it holds no file; ") + kOneImage};
    if (directory.files.size() > 1)
        return {nullptr, {}, several_files(directory.files)};
    const CentralEntry& file = directory.files.front();
    // Every refusal from here on carries the file's name as well as the reason.
    const auto refuse = [&file](const std::string& reason) { return Unzipping{nullptr, file.name, reason}; };

    if (file.flags & kEncryptedFlag)
        return refuse(file.name + " is encrypted, which an image drive does not read");
    if (file.method != kStored && file.method != kDeflated)
        return refuse(file.name + " is packed by method " + std::to_string(file.method) +
                      ", which an image drive does not read (it reads stored and deflated files)");
    // Tested on the size the entry gives, before anything is unpacked; inflate then holds the
    // stream to that same size.
    if (file.size > kMaxInflatedBytes)
        return refuse(file.name + " is " + std::to_string(file.size) + " bytes long, more than the " +
                      std::to_string(kMaxInflatedBytes >> 20) + " MiB an image drive takes from a zip");
    // Stored bytes are taken over as they are, so this is what makes their count equal to the size
    // checked above.
    if (file.method == kStored && file.packed_size != file.size)
        return refuse(file.name + " is stored, yet its packed size and its size differ");

    std::string refusal;
    std::optional<std::vector<std::uint8_t>> packed = packed_bytes(archive, file, refusal);
    if (!packed)
        return refuse(refusal);
    std::vector<std::uint8_t> bytes;
    if (file.method == kStored) {
        bytes = std::move(*packed);
    } else {
        const std::string fault = inflate(*packed, file.size, bytes);
        if (!fault.empty())
            return refuse(file.name + " does not inflate: " + fault);
    }
    // The CRC covers the unpacked bytes, whichever method packed them, so it also catches damage
    // that still inflates to the right length.
    Crc32 crc;
    crc.add(bytes);
    if (crc.value() != file.crc)
        return refuse(file.name + "'s bytes have the CRC-32 " + hex32(crc.value()) + ", not the " + hex32(file.crc) +
                      " the archive gives");
    // The image owns its bytes, so the archive is no longer needed once this returns.
    return {std::make_unique<MemorySource>(std::move(bytes)), file.name, {}};
}

}  // namespace disk_image
