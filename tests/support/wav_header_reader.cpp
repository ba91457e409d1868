#include "tests/support/wav_header_reader.h"

#include "bytes/little_endian.h"

namespace test_support {

namespace {

wav::ChunkId get_id(const std::uint8_t* bytes) { return wav::ChunkId{bytes[0], bytes[1], bytes[2], bytes[3]}; }

}  // namespace

wav::WavHeader decode_wav_header(const std::array<std::uint8_t, wav::kHeaderSize>& bytes)
{
    const std::uint8_t* b = bytes.data();
    wav::WavHeader header{};
    header.riff_id = get_id(b + 0);
    header.riff_size = little_endian::get_u32(b + 4);
    header.wave_id = get_id(b + 8);
    header.fmt_id = get_id(b + 12);
    header.fmt_size = little_endian::get_u32(b + 16);
    header.format_tag = little_endian::get_u16(b + 20);
    header.channels = little_endian::get_u16(b + 22);
    header.sample_rate = little_endian::get_u32(b + 24);
    header.byte_rate = little_endian::get_u32(b + 28);
    header.block_align = little_endian::get_u16(b + 32);
    header.bits_per_sample = little_endian::get_u16(b + 34);
    header.data_id = get_id(b + 36);
    header.data_size = little_endian::get_u32(b + 40);
    return header;
}

}  // namespace test_support
