/*
 * Turns a refused ChunkWalk into words: what the file holds that the rules do not take and, for
 * some faults, the sox options for a conversion. describe_refusal picks a helper by the refusal,
 * and the helpers work from what the walk left behind: the last chunk met, the one passed over
 * before it, and the format as stored. Nothing is read from the file again, so the rules passed in
 * must be those the walk was made with.
 */
#include "wav/refusal_finding.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

namespace wav {

namespace {

inline constexpr std::uint16_t kFormatFloat = 3;
inline constexpr std::uint16_t kFormatExtensible = 0xFFFE;
inline constexpr std::uint64_t kPreambleSize = 12;
inline constexpr std::uint64_t kChunkHeaderSize = 8;
// An extensible format body names its sub-format in bytes 24 and 25.
inline constexpr std::uint32_t kSubFormatEnd = 26;
inline constexpr ChunkId kRifxId{'R', 'I', 'F', 'X'};
inline constexpr ChunkId kRf64Id{'R', 'F', '6', '4'};

using Found = RefusalFinding;

std::string number(std::uint64_t value) { return std::to_string(value); }

// An identifier in quotes where it is printable, otherwise as its bytes in
// hexadecimal.
bool is_printable(const ChunkId& id)
{
    return std::all_of(id.begin(), id.end(), [](std::uint8_t byte) { return byte >= 0x20 && byte <= 0x7E; });
}

std::string shown_id(const ChunkId& id)
{
    if (is_printable(id)) {
        std::string quoted = "'";
        quoted.append(id.begin(), id.end());
        return quoted + "'";
    }
    std::string bytes = "bytes";
    for (std::uint8_t byte : id) {
        // Room for the space, two hexadecimal digits and the terminating zero.
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", byte);
        bytes += hex;
    }
    return bytes;
}

std::string chunk_at(const MetChunk& chunk)
{
    const std::string at = " at offset " + number(chunk.offset);
    return is_printable(chunk.id) ? shown_id(chunk.id) + " chunk" + at : "chunk named by " + shown_id(chunk.id) + at;
}

// The names of the format tags that WAVE files commonly carry besides PCM.
const char* format_name(std::uint16_t tag)
{
    // A tag outside this list gives a null pointer, on which not_pcm shows the number alone and
    // offers no sox options.
    switch (tag) {
    case 0x0002: return "Microsoft ADPCM";
    case kFormatFloat: return "IEEE float";
    case 0x0006: return "A-law";
    case 0x0007: return "mu-law";
    case 0x0011: return "IMA ADPCM";
    case 0x0031: return "GSM 6.10";
    case 0x0050: return "MPEG";
    case 0x0055: return "MPEG layer 3";
    default: return nullptr;
    }
}

// Samples that are not PCM, by their format tag or sub-format: sox
// decodes the float and compressed ones it knows into integers.
Found not_pcm(const char* what, std::uint16_t tag)
{
    // The argument what names the field the tag came from, so one wording serves both: tag 17
    // gives "compressed samples (format tag 17, IMA ADPCM)".
    const std::string integers = "-e signed-integer";
    if (tag == kFormatFloat)
        return {std::string("IEEE float samples (") + what + " 3)", integers};
    if (const char* name = format_name(tag))
        return {std::string("compressed samples (") + what + " " + number(tag) + ", " + name + ")", integers};
    return {std::string(what) + " " + number(tag) + ", not PCM (1)"};
}

// Where a format lies outside the limits: which field, and the sox options
// that bring it within them.
std::optional<Found> beyond_limits(const StoredFormat& format, const FormatLimits& limits)
{
    // These tests have to cover everything that the walk's within() refuses; a case missing here
    // would leave a format_out_of_range refusal without a description.
    if (format.channels == 0)
        return Found{"no channels"};
    if (format.channels > limits.max_channels)
        return Found{number(format.channels) + " channels, more than " + number(limits.max_channels), "-c 2"};
    if (format.sample_rate == 0)
        return Found{"a sampling rate of 0"};
    if (format.bits_per_sample == 0)
        return Found{"samples of 0 bits"};
    if (format.bits_per_sample > limits.max_bits_per_sample)
        return Found{number(format.bits_per_sample) + " bits a sample, more than " +
                         number(limits.max_bits_per_sample),
                     "-b 16"};
    const std::uint32_t frame_bytes = std::uint32_t{bytes_per_sample(format.bits_per_sample)} * format.channels;
    if (frame_bytes > limits.max_frame_bytes) {
        // Proposes 16 bits where such frames fit and 8 otherwise. Two channels of 24 bits make
        // frames of 6 bytes: under a limit of 4, 2 * 2 fits and gives 16; under a limit of 3 it
        // gives 8.
        const int bits = format.channels * 2u <= limits.max_frame_bytes ? 16 : 8;
        return Found{number(format.channels) + " channels of " + number(format.bits_per_sample) +
                         " bits, frames of " + number(frame_bytes) + " bytes where at most " +
                         number(limits.max_frame_bytes) + " are taken",
                     "-b " + number(bits)};
    }
    return std::nullopt;
}

// A format chunk of a size other than 16 bytes, read as far as it goes.
Found format_size(const ChunkWalk& walk, const WalkRules& rules)
{
    const StoredFormat& format = walk.format;
    const std::uint32_t size = walk.last_chunk.size;
    const std::string chunk = " in a 'fmt ' chunk of " + number(size) + " bytes";
    Found found;
    // Tested before sub_format is used: a body under 26 bytes never filled it, and its 0 would be
    // shown as if the file had said so.
    if (format.format_tag == kFormatExtensible && size < kSubFormatEnd)
        return {"WAVE_FORMAT_EXTENSIBLE" + chunk + ", too short to name its sub-format"};
    if (format.format_tag == kFormatExtensible && walk.sub_format == kFormatPcm)
        found = {"WAVE_FORMAT_EXTENSIBLE with sub-format 1 (PCM)", ""};
    else if (format.format_tag == kFormatExtensible) {
        found = not_pcm("sub-format", walk.sub_format);
        found.what = "WAVE_FORMAT_EXTENSIBLE with " + found.what;
    } else if (format.format_tag == kFormatPcm)
        found = {"PCM", ""};
    else
        found = not_pcm("format tag", format.format_tag);
    found.what += chunk + (format.format_tag == kFormatPcm ? ", where plain PCM has 16" : "");
    // A body under 16 bytes lacks some of the fields, which then stand at zero: one of 14 bytes
    // would be described as having samples of 0 bits. The limits are therefore applied to whole
    // bodies only.
    if (size < kFmtSize || !rules.limits)
        return found;
    if (const std::optional<Found> beyond = beyond_limits(format, *rules.limits)) {
        found.what += "; " + beyond->what;
        // Options for both faults are joined into one set, such as "-e signed-integer -b 16". If
        // either fault has none, the finding has none, since curing the other alone would not be
        // enough.
        if (found.sox_options && beyond->sox_options)
            *found.sox_options += (found.sox_options->empty() ? "" : " ") + *beyond->sox_options;
        else
            found.sox_options = std::nullopt;
    }
    return found;
}

// A chunk passed over whose size runs past the end of the file, where the
// walk met the end before the chunk it looked for.
std::optional<std::string> past_the_end(const ChunkWalk& walk, std::uint64_t file_size)
{
    const MetChunk& chunk = walk.passed_over;
    // Offset 0 means that no chunk was passed over, as the preamble fills the first 12 bytes. A
    // chunk at 36 that claims 1000 bytes ends at 36 + 8 + 1000 = 1044, past the end of a 500-byte
    // file.
    if (chunk.offset == 0 || chunk.offset + kChunkHeaderSize + chunk.size <= file_size)
        return std::nullopt;
    return "the " + chunk_at(chunk) + " says " + number(chunk.size) + " bytes, past the end of the file at " +
           number(file_size);
}

Found missing_chunk(const ChunkWalk& walk, std::uint64_t file_size, const std::string& what)
{
    // Looked for first, because an overlong chunk explains the missing one: the walk skipped past
    // the end of the file, over whatever followed.
    if (const std::optional<std::string> past = past_the_end(walk, file_size))
        return {*past + ", so no " + what + " follows"};
    // The walk notes a header's offset before reading it, so an offset inside the file means that
    // part of the header was there: at 44 in a file of 47 bytes, 3 of its 8 bytes.
    if (walk.last_chunk.offset < file_size)
        return {"the file ends inside the chunk header at offset " + number(walk.last_chunk.offset) + ", and no " +
                what + " came before"};
    return {"no " + what + " before the end of the file at " + number(file_size)};
}

Found not_wave(const ChunkWalk& walk)
{
    // Comes first because the identifiers of a short preamble may be partly unread. Past this test
    // both are whole, and once riff_id proves to be RIFF only the form can be wrong.
    if (walk.stop_position < kPreambleSize)
        return {"the file holds " + number(walk.stop_position) + " bytes, fewer than the 12 of a RIFF header"};
    if (walk.riff_id == kRifxId)
        return {"a big-endian RIFX file", ""};
    if (walk.riff_id == kRf64Id)
        return {"an RF64 file, where a RIFF one is taken"};
    if (walk.riff_id != kRiffId)
        return {"it begins with " + shown_id(walk.riff_id) + ", not 'RIFF'"};
    return {"a RIFF file of form " + shown_id(walk.form_id) + ", not 'WAVE'"};
}

// An identifier that is not printable: most often the pad byte after a
// chunk of odd size, where the rules pass over no pad bytes.
Found unprintable(const ChunkWalk& walk, const WalkRules& rules)
{
    const MetChunk& before = walk.passed_over;
    // A chunk at 36 of 5 bytes puts the next header at 36 + 8 + 5 = 49, where the pad byte is read
    // as the first byte of an identifier. The offsets are compared because a 'fmt ' chunk may lie
    // between the two without changing passed_over.
    const bool pad_byte = !rules.pad_to_even && before.offset != 0 && before.size % 2 == 1 &&
                          walk.last_chunk.id[0] == 0 &&
                          before.offset + kChunkHeaderSize + before.size == walk.last_chunk.offset;
    if (pad_byte)
        return {"the " + chunk_at(before) + " has an odd size, " + number(before.size) +
                    " bytes, and a pad byte after it, which is not passed over",
                ""};
    return {"a chunk name of " + shown_id(walk.last_chunk.id) + " at offset " + number(walk.last_chunk.offset) +
            ", not printable"};
}

}  // namespace

RefusalFinding describe_refusal(const ChunkWalk& walk, const WalkRules& rules, std::uint64_t file_size)
{
    switch (walk.refusal) {
    case Refusal::not_wave_file: return not_wave(walk);
    case Refusal::no_format: return missing_chunk(walk, file_size, "'fmt ' chunk");
    case Refusal::no_data: return missing_chunk(walk, file_size, "'data' chunk");
    case Refusal::unprintable_id: return unprintable(walk, rules);
    case Refusal::second_format: return {"a second " + chunk_at(walk.last_chunk)};
    case Refusal::data_before_format: return {"the " + chunk_at(walk.last_chunk) + " comes before any 'fmt ' chunk"};
    case Refusal::format_size: return format_size(walk, rules);
    case Refusal::format_cut_short:
        return {"the file ends at " + number(walk.stop_position) + " bytes, inside the " + chunk_at(walk.last_chunk)};
    case Refusal::not_pcm:
        // Without extended_format only a 16-byte body gets this far, so no sub-format was read and
        // there is none to name.
        if (walk.format.format_tag == kFormatExtensible && !rules.extended_format)
            return {"WAVE_FORMAT_EXTENSIBLE in a 'fmt ' chunk of 16 bytes, too short to name its sub-format"};
        if (walk.format.format_tag == kFormatExtensible)
            return {"WAVE_FORMAT_EXTENSIBLE with " + not_pcm("sub-format", walk.sub_format).what,
                    not_pcm("sub-format", walk.sub_format).sox_options};
        return not_pcm("format tag", walk.format.format_tag);
    case Refusal::format_out_of_range:
        // beyond_limits repeats the walk's own tests, so the empty finding arises only if the
        // rules are not those of the walk.
        if (rules.limits)
            return beyond_limits(walk.format, *rules.limits).value_or(Found{});
        break;
    // Either nothing was refused or the source itself failed; neither says anything about the
    // file's contents, so the finding stays empty.
    case Refusal::none:
    case Refusal::read_failed:
    case Refusal::skip_failed: break;
    }
    return {};
}

}  // namespace wav
