/*
 * Steps through a RIFF file chunk by chunk and gathers what it meets in one ChunkWalk, whether it
 * reaches the sample data or stops with a refusal. walk_chunks makes a Walk for a single pass:
 * after the preamble, a loop reads chunk headers, takes in format chunks, skips others and returns
 * at the data chunk. The helpers share m_walk and m_position; one that fails writes its refusal
 * into m_walk and returns false, and the loop then returns at once.
 */
#include "wav/chunk_walker.h"

#include <algorithm>

#include "bytes/little_endian.h"
#include "wav/wav_header.h"

namespace wav {

namespace {

inline constexpr std::size_t kPreambleSize = 12;
inline constexpr std::size_t kIdSize = 4;
inline constexpr std::size_t kSizeFieldSize = 4;
// The longest format body read: the extensible form, whose sub-format's
// first two bytes (at offset 24) say what its samples are.
inline constexpr std::size_t kLongestFormatBody = 40;
inline constexpr std::size_t kSubFormatOffset = 24;
inline constexpr std::uint16_t kFormatExtensible = 0xFFFE;

enum class ChunkKind { format, data, other };

bool is_printable(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x7E; }

// The fields are bounded one by one, then by the frame they make together: where max_frame_bytes
// is 4, two channels of 16 bits just fit, while two of 24 bits need 6 bytes and do not.
bool within(const StoredFormat& format, const FormatLimits& limits)
{
    if (format.channels < 1 || format.channels > limits.max_channels || format.sample_rate == 0)
        return false;
    if (format.bits_per_sample < 1 || format.bits_per_sample > limits.max_bits_per_sample)
        return false;
    return std::uint32_t{bytes_per_sample(format.bits_per_sample)} * format.channels <= limits.max_frame_bytes;
}

class Walk {
public:
    Walk(ByteSource& source, const WalkRules& rules) : m_source(source), m_rules(rules) {}

    ChunkWalk run()
    {
        // Each exit of walk_to_data hands back a copy of m_walk, so the position is filled in
        // here, once for all of them.
        ChunkWalk walk = walk_to_data();
        walk.stop_position = m_position;
        return walk;
    }

private:
    ChunkWalk walk_to_data()
    {
        std::uint8_t preamble[kPreambleSize] = {};
        const bool whole_preamble = read_exact(preamble, kPreambleSize, Refusal::not_wave_file);
        // Copied before the preamble is judged, so that a refused file can still be described by
        // its identifiers; bytes that never arrived stay zero.
        std::copy_n(preamble, kIdSize, m_walk.riff_id.begin());
        std::copy_n(preamble + 8, kIdSize, m_walk.form_id.begin());
        if (!whole_preamble)
            return m_walk;
        if (!same_id(preamble, kRiffId) || !same_id(preamble + 8, kWaveId))
            return refuse(Refusal::not_wave_file);
        m_walk.riff_size = little_endian::get_u32(preamble + 4);

        while (true) {
            ChunkKind kind{};
            std::uint32_t size = 0;
            if (!read_chunk_header(kind, size))
                return m_walk;
            switch (kind) {
            case ChunkKind::format:
                // Refused before the second body is read, so m_walk.format still holds the first
                // chunk's fields.
                if (m_format_seen && m_rules.single_format)
                    return refuse(Refusal::second_format);
                if (!read_fmt_chunk(size))
                    return m_walk;
                m_format_seen = true;
                break;
            case ChunkKind::data:
                if (!m_format_seen)
                    return refuse(Refusal::data_before_format);
                m_walk.data_size = size;
                m_walk.data_offset = m_position;
                return m_walk;
            case ChunkKind::other:
                // Noted before the skip, because the next header overwrites last_chunk, and so
                // that a failed skip still shows the chunk it failed on.
                m_walk.passed_over = m_walk.last_chunk;
                if (!skip_chunk(size))
                    return m_walk;
                break;
            }
        }
    }

    ChunkWalk refuse(Refusal why)
    {
        m_walk.refusal = why;
        return m_walk;
    }

    // A read that the end of the file cuts short refuses the file as short.
    bool read_exact(std::uint8_t* bytes, std::size_t count, Refusal short_read)
    {
        const std::optional<std::size_t> got = m_source.read(bytes, count);
        if (!got) {
            m_walk.refusal = Refusal::read_failed;
            return false;
        }
        // The bytes of a short read count too, so that stop_position includes them when the file
        // ends early.
        m_position += *got;
        if (*got != count) {
            m_walk.refusal = short_read;
            return false;
        }
        return true;
    }

    bool skip(std::uint64_t count, Refusal failed)
    {
        if (!m_source.skip(count)) {
            m_walk.refusal = failed;
            return false;
        }
        m_position += count;
        return true;
    }

    // The identifier is judged before the size is read.
    bool read_chunk_header(ChunkKind& kind, std::uint32_t& size)
    {
        // What the end of the file means depends on how far the walk has come: no_format until a
        // format chunk has been accepted, no_data after that.
        const Refusal cut_short = m_format_seen ? Refusal::no_data : Refusal::no_format;
        // Starts afresh, so that a header cut short does not show the identifier or size of the
        // chunk before it.
        m_walk.last_chunk = MetChunk{.offset = m_position};
        std::uint8_t id[kIdSize] = {};
        const bool whole_id = read_exact(id, kIdSize, cut_short);
        std::copy_n(id, kIdSize, m_walk.last_chunk.id.begin());
        if (!whole_id)
            return false;
        kind = ChunkKind::other;
        if (same_id(id, kFmtId)) {
            kind = ChunkKind::format;
        } else if (same_id(id, kDataId)) {
            kind = ChunkKind::data;
        } else if (m_rules.printable_ids && !std::all_of(id, id + kIdSize, is_printable)) {
            m_walk.refusal = Refusal::unprintable_id;
            return false;
        }
        std::uint8_t size_field[kSizeFieldSize];
        if (!read_exact(size_field, kSizeFieldSize, cut_short))
            return false;
        size = little_endian::get_u32(size_field);
        m_walk.last_chunk.size = size;
        return true;
    }

    // The size is judged before the body is read.
    bool read_fmt_chunk(std::uint32_t size)
    {
        const bool size_allowed = m_rules.extended_format ? size >= kFmtSize : size == kFmtSize;
        std::uint8_t body[kLongestFormatBody] = {};
        // At most 40 bytes are kept: of a body of 50, 40 are read and the other 10 skipped below.
        // Without extended_format only a size of 16 is allowed, so nothing is left over to skip.
        const std::size_t kept = std::min<std::size_t>(size, kLongestFormatBody);
        if (!size_allowed) {
            // The body is read all the same, so that the walk can tell what
            // the file holds; the refusal stays the size's, whatever the read
            // gives.
            const std::optional<std::size_t> got = m_source.read(body, kept);
            store_format(body, got.value_or(0));
            m_walk.refusal = Refusal::format_size;
            return false;
        }
        if (!read_exact(body, kept, Refusal::format_cut_short))
            return false;
        if (m_rules.extended_format && !skip(size - kept, Refusal::format_cut_short))
            return false;

        store_format(body, kept);
        const StoredFormat& format = m_walk.format;
        if (m_rules.limits) {
            // An extensible format is judged by its sub-format, which store_format has just filled
            // in. That takes bytes 24 and 25, so a body of at least 26; a shorter one keeps the
            // extensible tag and is refused as not PCM.
            std::uint16_t tag = format.format_tag;
            if (m_rules.extended_format && tag == kFormatExtensible && kept >= kSubFormatOffset + 2)
                tag = m_walk.sub_format;
            if (tag != kFormatPcm) {
                m_walk.refusal = Refusal::not_pcm;
                return false;
            }
            if (!within(format, *m_rules.limits)) {
                m_walk.refusal = Refusal::format_out_of_range;
                return false;
            }
        }
        // The pad byte is passed only after the format has been accepted: a body of 17 bytes is
        // followed by a skip of 1, one of 16 by a skip of 0.
        return !m_rules.pad_to_even || skip(size & 1u, Refusal::skip_failed);
    }

    // The fields of a format body of which count bytes were read (the
    // rest of the buffer is zero).
    void store_format(const std::uint8_t* body, std::size_t count)
    {
        StoredFormat& format = m_walk.format;
        format.format_tag = little_endian::get_u16(body + 0);
        format.channels = little_endian::get_u16(body + 2);
        format.sample_rate = little_endian::get_u32(body + 4);
        format.byte_rate = little_endian::get_u32(body + 8);
        format.block_align = little_endian::get_u16(body + 12);
        format.bits_per_sample = little_endian::get_u16(body + 14);
        if (format.format_tag == kFormatExtensible && count >= kSubFormatOffset + 2)
            m_walk.sub_format = little_endian::get_u16(body + kSubFormatOffset);
    }

    bool skip_chunk(std::uint32_t size)
    {
        const std::uint32_t pad = m_rules.pad_to_even ? size & 1u : 0;
        // Added in 64 bits: a size of FFFFFFFFh and its pad byte make 100000000h, which 32 bits
        // would turn into 0, leaving the walk at the start of the chunk's body.
        return skip(std::uint64_t{size} + pad, Refusal::skip_failed);
    }

    // The source and the rules are held by reference, so both must outlive the Walk.
    ByteSource& m_source;
    const WalkRules& m_rules;
    ChunkWalk m_walk;
    std::uint64_t m_position = 0;
    bool m_format_seen = false;
};

}  // namespace

ChunkWalk walk_chunks(ByteSource& source, const WalkRules& rules) { return Walk(source, rules).run(); }

}  // namespace wav
