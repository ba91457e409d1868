/*
 * Feeds bytes in memory to the chunk walk under one of two sets of rules, and turns the result
 * into a header or into sample data. The narrow rules serve the header that the tools write, the
 * wide ones files of other layouts. The source only views its bytes, so they must outlive it.
 */
#include "tests/support/wav_header_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "wav/chunk_walker.h"

namespace test_support {

namespace {

constexpr wav::WalkRules kToolsLayout{
    .printable_ids = true,
    .pad_to_even = false,
    .single_format = true,
    .extended_format = false,
    .limits = std::nullopt,
};

constexpr wav::WalkRules kAnyLayout{
    .printable_ids = false,
    .pad_to_even = true,
    .single_format = false,
    .extended_format = true,
    .limits = std::nullopt,
};

class MemoryBytes final : public wav::ByteSource {
public:
    explicit MemoryBytes(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    // Near the end this gives what is left, and past it 0: with 44 bytes and m_at at 40, a request
    // for 8 gives 4.
    std::optional<std::size_t> read(std::uint8_t* bytes, std::size_t count) override
    {
        const std::size_t got = m_at < m_bytes.size() ? std::min(count, m_bytes.size() - m_at) : 0;
        std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(std::min(m_at, m_bytes.size())), got, bytes);
        m_at += got;
        return got;
    }
    bool skip(std::uint64_t count) override
    {
        // The position may pass the end; read limits it before forming an iterator.
        m_at += count;
        return true;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::uint64_t m_at = 0;
};

}  // namespace

wav::WavHeader decode_wav_header(const std::array<std::uint8_t, wav::kHeaderSize>& bytes)
{
    MemoryBytes source(bytes);
    const wav::ChunkWalk walk = wav::walk_chunks(source, kToolsLayout);
    const bool accepted = walk.refusal == wav::Refusal::none;
    // The samples must also start right at kHeaderSize. The check is not fatal, so the fields read
    // are still returned.
    EXPECT_TRUE(accepted && walk.data_offset == wav::kHeaderSize)
        << "not the tools' header: refusal " << static_cast<int>(walk.refusal) << ", samples at " << walk.data_offset;

    wav::WavHeader header{};
    // The template supplies the fields that are not set from the walk below; after a refusal those
    // stay zero.
    if (accepted)
        header = wav::kHeaderTemplate;
    header.riff_size = walk.riff_size;
    header.format_tag = walk.format.format_tag;
    header.channels = walk.format.channels;
    header.sample_rate = walk.format.sample_rate;
    header.byte_rate = walk.format.byte_rate;
    header.block_align = walk.format.block_align;
    header.bits_per_sample = walk.format.bits_per_sample;
    header.data_size = walk.data_size;
    return header;
}

std::string data_chunk(const std::string& file)
{
    MemoryBytes source({reinterpret_cast<const std::uint8_t*>(file.data()), file.size()});
    const wav::ChunkWalk walk = wav::walk_chunks(source, kAnyLayout);
    // substr throws for a start beyond the end, hence the check of the offset; a size larger than
    // the rest is cut to what is there.
    if (walk.refusal != wav::Refusal::none || walk.data_offset > file.size())
        return "";
    return file.substr(static_cast<std::size_t>(walk.data_offset), walk.data_size);
}

}  // namespace test_support
