/*
 * Parses .wav bytes held in memory with the chunk walker under one of two rule sets. Checking a
 * header uses the strict set and reports a mismatch as a test failure, while fetching sample data
 * uses the lenient one and answers a refusal with an empty string.
 */
#include "tests/support/wav_header_reader.h"

#include <gtest/gtest.h>

#include <span>

#include "tests/support/memory_bytes.h"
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

}  // namespace

wav::WavHeader decode_wav_header(const std::array<std::uint8_t, wav::kHeaderSize>& bytes)
{
    MemoryBytes source(bytes);
    const wav::ChunkWalk walk = wav::walk_chunks(source, kToolsLayout);
    const bool accepted = walk.refusal == wav::Refusal::none;
    // EXPECT does not stop the function, so the fields read so far are still returned.
    EXPECT_TRUE(accepted && walk.data_offset == wav::kHeaderSize)
        << "not the tools' header: refusal " << static_cast<int>(walk.refusal) << ", samples at " << walk.data_offset;

    // The template supplies the fields not assigned below; after a refusal those stay zero.
    wav::WavHeader header{};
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
    // An offset past the end would make substr throw; one exactly at the end gives an empty
    // string.
    if (walk.refusal != wav::Refusal::none || walk.data_offset > file.size())
        return "";
    // substr stops at the end of the file: with 100 bytes, samples at 44 and a stated size of
    // 1000, it returns 56 bytes.
    return file.substr(static_cast<std::size_t>(walk.data_offset), walk.data_size);
}

}  // namespace test_support
