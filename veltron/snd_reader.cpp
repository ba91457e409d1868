/*
 * Tells a .snd file's layout from its signature bytes and turns its note headers into NoteRecord
 * slots, with the sound data held in DOS memory blocks. detect_layout opens and closes the file by
 * itself, so the reader called afterwards starts again at offset 0 and tests the signature anew.
 * Both readers check the file header, have validate_note judge each note header, and only then let
 * load_all_samples fetch the data. The valid flag joins the two passes: loading relies on offsets
 * and lengths that validation has accepted.
 */
#include "veltron/snd_reader.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <string_view>

#include "bytes/little_endian.h"
#include "platform/dos/dos.h"
#include "platform/rtl/console.h"
#include "platform/rtl/host_notes.h"
#include "platform/rtl/runtime_error.h"
#include "veltron/error_stop.h"

namespace veltron {

namespace {

constexpr std::uint8_t kCompactSignature = 0x1A;
constexpr std::uint8_t kLinkedSignature[2] = {0x1A, 0x80};
constexpr std::int32_t kLinkedSignatureOffset = 44;
// The signature's two bytes lie at 44 and 45, so a file needs 44 + 2 = 46 bytes to hold them.
constexpr std::uint32_t kShortestLinkedFile = 46;

constexpr std::uint16_t kLinkedHeaderBytes = 114;
constexpr std::size_t kLinkedNoteCountOffset = 46;
constexpr std::size_t kLinkedCompressedOffset = 66;
constexpr std::uint16_t kLinkedNoteHeaderBytes = 46;
constexpr std::uint16_t kCompactHeaderBytes = 16;
constexpr std::uint16_t kCompactNoteHeaderBytes = 28;
constexpr std::size_t kCompactCompressedOffset = 1;
constexpr std::size_t kCompactNoteCountOffset = 2;
constexpr std::size_t kCompactSampleRateOffset = 14;
constexpr std::uint16_t kCompactSampleRates[] = {5500, 11000, 22000};

constexpr std::uint8_t kHighestPitch = 63;

// Both layouts announce their note headers alike.
constexpr std::string_view kReadingNotes = "Reading note information ...";

// The header fields of one note, in either layout.
struct NoteHeader {
    std::uint8_t pitch = 0;
    std::int32_t data_offset = 0;
    std::int32_t data_length = 0;
    std::int32_t sustain_start = 0;
    std::int32_t sustain_end = 0;
};

dos::Handle open_input(const std::string& file_name)
{
    const auto handle = dos::open(file_name, dos::Access::read);
    if (!handle.ok())
        error_stop_on_file(file_name, "Unable to open file:", "  " + file_name);
    return handle.value();
}

void close_input(dos::Handle handle)
{
    const dos::Status closed = dos::close(handle);
    if (!closed.ok())
        rtl::runtime_error(closed.error());
}

std::uint32_t input_size(dos::Handle handle)
{
    const auto size = dos::file_size(handle);
    if (!size.ok())
        rtl::runtime_error(size.error());
    return size.value();
}

// Reads up to count bytes and answers how many came; callers compare.
std::uint16_t read_checked(dos::Handle handle, void* buffer, std::uint16_t count)
{
    const auto read = dos::read(handle, buffer, count);
    if (!read.ok())
        error_stop("Error reading input file - halting.", "");
    return read.value();
}

void seek_checked(dos::Handle handle, std::uint32_t position, const std::string& file_name)
{
    const auto moved = dos::seek(handle, static_cast<std::int32_t>(position), dos::SeekOrigin::start);
    if (!moved.ok())
        error_stop("Seek failed on file \"" + file_name + "\".", "");
}

void read_header(dos::Handle handle, std::uint8_t* buffer, std::uint16_t count, const std::string& file_name)
{
    // The callers' buffers are not initialized, so a short read has to stop the program before a
    // field is taken from bytes that never arrived.
    if (read_checked(handle, buffer, count) < count)
        error_stop("Unexpected end-of-file reading .snd header of file:", "  " + file_name);
}

void check_note_count(int note_count, const std::string& file_name)
{
    // note_table has kMaxNotes slots and is indexed with i - 1, so this bound keeps the readers'
    // loops inside the array: 16 notes pass, 17 stop the program.
    if (note_count == 0 || note_count > kMaxNotes)
        error_stop("Invalid number of notes in file:", "  " + file_name);
}

void check_not_compressed(bool compressed, const std::string& file_name)
{
    if (compressed)
        error_stop("File \"" + file_name + "\" is compressed.", "Use Sound.pdm to uncompress before converting.");
}

void stop_not_snd(const std::string& file_name) { error_stop("File \"" + file_name + "\" is not an .snd file.", ""); }

bool pitch_is_valid(std::uint8_t pitch) { return (pitch >= 1 && pitch <= kHighestPitch) || pitch == kNoPitch; }

// Fills the slot from the header when every check passes; otherwise writes
// the first failing check's line, hands it to the host as a failure on the
// file's note and leaves the note skipped.
void validate_note(const NoteHeader& header, Layout layout, std::uint32_t file_size, const std::string& file_name,
                   int index, NoteRecord& slot)
{
    slot.valid = false;
    // Added in 64 bits, because both fields are signed 32-bit values: an offset of 2147483647 with
    // a length of 1 would overflow an int32_t, but here gives 2147483648 and is compared correctly
    // with the file size.
    const std::int64_t data_end = std::int64_t{header.data_offset} + header.data_length;
    const char* fault = nullptr;
    // The order matters: negative lengths are gone before the test for zero, and empty notes
    // before the sustain test, so data_length - 1 is at least 0 there. With 100 bytes of data, a
    // sustain region from 0 to 99 passes and one ending at 100 fails.
    if (!pitch_is_valid(header.pitch))
        fault = "Note pitch invalid - note skipped.";
    else if (header.data_offset < 0 || header.data_length < 0 || data_end > std::int64_t{file_size})
        fault = ".snd file corrupt or truncated - note skipped.";
    else if (header.data_length > kMaxNoteBytes)
        fault = "Note too long for .mod sample - note skipped.";
    else if (header.data_length == 0)
        fault = "Note contains no sound data - note skipped.";
    else if (layout == Layout::compact &&
             !(0 <= header.sustain_start && header.sustain_start <= header.sustain_end &&
               header.sustain_end <= header.data_length - 1))
        fault = "Invalid sustain region - note skipped.";
    if (fault != nullptr) {
        rtl::console_write_line(fault);
        rtl::report_file_failure(file_name, "note " + std::to_string(index) + ": " + fault);
        return;
    }
    slot.valid = true;
    slot.pitch = header.pitch;
    slot.data_offset = header.data_offset;
    slot.data_length = header.data_length;
    // The linked layout has no sustain fields, so its notes get 0 and 0. A compact note's loop_end
    // is the index of a byte inside the data, not one past it.
    slot.loop_start = layout == Layout::compact ? header.sustain_start : 0;
    slot.loop_end = layout == Layout::compact ? header.sustain_end : 0;
}

// A block of conventional memory, after testing that one that large is free.
std::uint16_t take_block(std::int32_t size)
{
    const std::uint16_t paragraphs = dos::paragraphs_for(static_cast<std::uint32_t>(size));
    if (dos::largest_free_block() < paragraphs)
        error_stop("Insufficient memory.", "");
    const auto segment = dos::allocate(paragraphs);
    if (!segment.ok())
        rtl::runtime_error(rtl::kRuntimeHeapOverflow);
    return segment.value();
}

void load_note_samples(const std::string& file_name, dos::Handle handle, NoteRecord& note)
{
    if (!note.valid)
        return;
    seek_checked(handle, static_cast<std::uint32_t>(note.data_offset), file_name);
    std::int32_t remaining = note.data_length;
    // Full blocks come first and the rest last: 70000 bytes give 32768, 32768 and 4464. The
    // longest accepted note, 131070 bytes, gives three full blocks and one of 32766, so k never
    // passes kMaxBlocks.
    for (int k = 1; remaining > 0; ++k) {
        const std::int32_t size = std::min(remaining, kBlockBytes);
        remaining -= size;
        // The segment must be stored before block_data is called, which looks it up in the record
        // and asserts that it is not 0.
        note.blocks[k - 1] = take_block(size);
        // The validation has made sure that the bytes are in the file.
        read_checked(handle, block_data(note, k, size), static_cast<std::uint16_t>(size));
    }
}

// Runs only after the last note header has been read, because seeking to a note's data moves the
// file position on which the compact reader's consecutive header reads depend.
void load_all_samples(const std::string& file_name, dos::Handle handle, SndContents& contents)
{
    rtl::console_write_line("Reading sample data ...");
    for (int i = 1; i <= contents.note_count; ++i)
        load_note_samples(file_name, handle, contents.note_table[i - 1]);
}

}  // namespace

// The record keeps segments but no block sizes, so the caller passes the size: kBlockBytes for a
// full block, the remainder for the last one. A block that was never loaded has segment 0 and
// fails the assertion.
std::uint8_t* block_data(const NoteRecord& note, int k, std::int32_t size)
{
    assert(k >= 1 && k <= kMaxBlocks && note.blocks[k - 1] != 0);
    return dos::block_bytes(note.blocks[k - 1], static_cast<std::uint32_t>(size));
}

// Whatever lacks the linked signature counts as compact, so a file of neither kind is turned away
// later, by read_compact_snd's own signature test.
Layout detect_layout(const std::string& file_name)
{
    const dos::Handle handle = open_input(file_name);
    if (input_size(handle) < kShortestLinkedFile) {
        close_input(handle);
        return Layout::compact;
    }
    std::uint8_t first = 0;
    std::uint8_t signature[2] = {0, 0};
    read_checked(handle, &first, 1);
    seek_checked(handle, kLinkedSignatureOffset, file_name);
    read_checked(handle, signature, 2);
    close_input(handle);
    // Offset 44 is also where a compact file's second note header begins (16 + 28), so a pitch of
    // 26 there, followed by a byte of 80h, looks like the linked signature. The first byte of the
    // file, 1Ah, then settles it as compact.
    const bool linked = first != kCompactSignature && signature[0] == kLinkedSignature[0] &&
                        signature[1] == kLinkedSignature[1];
    return linked ? Layout::linked : Layout::compact;
}

void read_linked_snd(const std::string& file_name, SndContents& contents)
{
    const dos::Handle handle = open_input(file_name);
    std::uint8_t header[kLinkedHeaderBytes];
    read_header(handle, header, kLinkedHeaderBytes, file_name);
    if (header[kLinkedSignatureOffset] != kLinkedSignature[0] ||
        header[kLinkedSignatureOffset + 1] != kLinkedSignature[1])
        stop_not_snd(file_name);
    const std::uint16_t note_count = little_endian::get_u16(header + kLinkedNoteCountOffset);
    check_note_count(note_count, file_name);
    check_not_compressed(little_endian::get_u16(header + kLinkedCompressedOffset) != 0, file_name);
    contents.note_count = note_count;
    const std::uint32_t file_size = input_size(handle);

    rtl::console_write_line(kReadingNotes);
    for (int i = 1; i <= contents.note_count; ++i) {
        std::uint8_t bytes[kLinkedNoteHeaderBytes];
        read_header(handle, bytes, kLinkedNoteHeaderBytes, file_name);
        NoteHeader note;
        note.pitch = bytes[6];
        note.data_offset = little_endian::get_i32(bytes + 10);
        note.data_length = little_endian::get_i32(bytes + 18);
        validate_note(note, Layout::linked, file_size, file_name, i, contents.note_table[i - 1]);
        // The first header needs no seek, as it directly follows the file header. The seek made
        // after the last note does not disturb the loading, which goes to an absolute offset for
        // each note.
        seek_checked(handle, little_endian::get_u32(bytes), file_name);
    }
    load_all_samples(file_name, handle, contents);
    close_input(handle);
}

void read_compact_snd(const std::string& file_name, SndContents& contents)
{
    const dos::Handle handle = open_input(file_name);
    std::uint8_t header[kCompactHeaderBytes];
    read_header(handle, header, kCompactHeaderBytes, file_name);
    if (header[0] != kCompactSignature)
        stop_not_snd(file_name);
    const std::uint8_t note_count = header[kCompactNoteCountOffset];
    check_note_count(note_count, file_name);
    check_not_compressed(header[kCompactCompressedOffset] != 0, file_name);
    const std::uint16_t sample_rate = little_endian::get_u16(header + kCompactSampleRateOffset);
    // Only an exact match passes; a rate of 11025, for instance, stops the program.
    if (std::find(std::begin(kCompactSampleRates), std::end(kCompactSampleRates), sample_rate) ==
        std::end(kCompactSampleRates))
        error_stop("Invalid sampling rate of " + std::to_string(sample_rate) + " in file:", "  " + file_name);
    contents.note_count = note_count;
    contents.sample_rate_hz = sample_rate;
    const std::uint32_t file_size = input_size(handle);

    rtl::console_write_line(kReadingNotes);
    for (int i = 1; i <= contents.note_count; ++i) {
        std::uint8_t bytes[kCompactNoteHeaderBytes];
        // The headers need no seek between them: note i's starts at 16 + 28 * (i - 1), so the
        // third is read from offset 72.
        read_header(handle, bytes, kCompactNoteHeaderBytes, file_name);
        NoteHeader note;
        note.pitch = bytes[0];
        note.data_offset = little_endian::get_i32(bytes + 4);
        note.data_length = little_endian::get_i32(bytes + 16);
        note.sustain_start = little_endian::get_i32(bytes + 20);
        note.sustain_end = little_endian::get_i32(bytes + 24);
        // A skipped note still takes up its slot, so the notes after it keep their index in the
        // file.
        validate_note(note, Layout::compact, file_size, file_name, i, contents.note_table[i - 1]);
    }
    load_all_samples(file_name, handle, contents);
    close_input(handle);
}

}  // namespace veltron
