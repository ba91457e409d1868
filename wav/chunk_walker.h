// The walk over a .wav file's preamble and chunks up to the first sample
// byte, for every reader of the tools: "RIFF", any size, "WAVE", then chunks
// in file order until "data", with a "fmt " chunk before it and every other
// chunk passed over unread. How much the walk accepts beyond that is the
// reader's choice, given as WalkRules.
//
// The file is read in pieces of 12 bytes (the preamble), 4 (an identifier),
// 4 (a size) and the format body, from where the source stands; the walk
// leaves it at the first sample byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "wav/wav_header.h"

namespace wav {

// The file the walk reads, through whatever the reader opened it with.
class ByteSource {
public:
    // Reads up to count bytes from the current position: how many arrived
    // (fewer only where the file ends), or none for an error.
    virtual std::optional<std::size_t> read(std::uint8_t* bytes, std::size_t count) = 0;
    // Moves the position forward by count bytes, past the end of the file
    // if need be (the next read then comes up short); false for an error.
    virtual bool skip(std::uint64_t count) = 0;

protected:
    ~ByteSource() = default;
};

// What a format chunk must hold beyond plain PCM with at least one channel,
// a rate above 0 and at least one bit a sample.
struct FormatLimits {
    std::uint16_t max_channels;
    std::uint16_t max_bits_per_sample;
    std::uint32_t max_frame_bytes;  // bytes per sample times channels
};

struct WalkRules {
    // Every identifier of a chunk passed over is printable ASCII, 20h to 7Eh.
    bool printable_ids;
    // A body of odd size is followed by a pad byte, so chunks start at even
    // offsets.
    bool pad_to_even;
    // A second "fmt " chunk refuses the file; without this the later one
    // counts.
    bool single_format;
    // A format body may be longer than 16 bytes, and its extensible form
    // counts as PCM when its sub-format is; without this it is exactly 16
    // bytes of plain PCM.
    bool extended_format;
    // No limits: the format chunk is taken as stored, whatever it says.
    std::optional<FormatLimits> limits;
};

// Why a walk stopped short of the sample data.
enum class Refusal {
    none,
    read_failed,         // the source reported an error
    skip_failed,         // the source could not move past a chunk
    not_wave_file,       // the preamble is cut short or names another form
    no_format,           // the file ends before a "fmt " chunk
    no_data,             // the file ends after the "fmt " chunk, before "data"
    unprintable_id,      // a chunk passed over has an unprintable identifier
    second_format,       // a second "fmt " chunk
    data_before_format,  // "data" before any "fmt " chunk
    format_size,         // the format body's size is not one the rules allow
    format_cut_short,    // the file ends inside the format body
    not_pcm,             // the format tag (or sub-format) is not PCM
    format_out_of_range  // channels, rate, bits or frame size outside the limits
};

// The fields of the format body as stored. A format chunk refused for its
// size is still read as far as it goes, so that its fields tell what the
// file holds.
struct StoredFormat {
    std::uint16_t format_tag;
    std::uint16_t channels;
    std::uint32_t sample_rate;
    std::uint32_t byte_rate;
    std::uint16_t block_align;
    std::uint16_t bits_per_sample;
};

// A chunk's header as the walk met it.
struct MetChunk {
    std::uint64_t offset = 0;  // of its identifier, from the start of the file
    ChunkId id{};              // as far as it was read
    std::uint32_t size = 0;    // its size field, where it was read
};

struct ChunkWalk {
    Refusal refusal = Refusal::none;
    std::uint32_t riff_size = 0;
    // What a reader needs to say what it found: the preamble's identifier and
    // form as far as they were read, the last chunk header met (the one the
    // walk stopped on, the data chunk's where it got there) and the last
    // chunk passed over before it (offset 0 where none was).
    ChunkId riff_id{};
    ChunkId form_id{};
    MetChunk last_chunk{};
    MetChunk passed_over{};
    // The first two bytes of an extensible format body's sub-format (its
    // format code), where the body was long enough to hold them; 0 otherwise.
    std::uint16_t sub_format = 0;
    // Where the walk stood when it stopped: the bytes read and passed over.
    std::uint64_t stop_position = 0;
    // The last format chunk read; filled as far as it was read also when the
    // walk refused it.
    StoredFormat format{};
    std::uint32_t data_size = 0;     // the data chunk's own size field
    std::uint64_t data_offset = 0;   // the first sample byte, from the start
};

// Walks from the start of the file, which is where the source stands.
ChunkWalk walk_chunks(ByteSource& source, const WalkRules& rules);

}  // namespace wav
