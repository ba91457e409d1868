#include "wav/wav_header.h"

#include <algorithm>

#include "bytes/little_endian.h"

namespace wav {

namespace {

void put_id(std::uint8_t* bytes, const ChunkId& id) { std::copy(id.begin(), id.end(), bytes); }

}  // namespace

WavHeader mono_8bit_header(std::uint32_t rate_hz)
{
    WavHeader header = kHeaderTemplate;
    header.channels = 1;
    header.sample_rate = rate_hz;
    header.byte_rate = rate_hz;
    header.block_align = 1;
    header.bits_per_sample = 8;
    return header;
}

void set_data_size(WavHeader& header, std::uint32_t data_size)
{
    header.data_size = data_size;
    header.riff_size = data_size + kRiffSizeBeyondData;
}

std::array<std::uint8_t, kHeaderSize> encode(const WavHeader& header)
{
    std::array<std::uint8_t, kHeaderSize> bytes{};
    std::uint8_t* b = bytes.data();
    put_id(b + 0, header.riff_id);
    little_endian::put_u32(b + 4, header.riff_size);
    put_id(b + 8, header.wave_id);
    put_id(b + 12, header.fmt_id);
    little_endian::put_u32(b + 16, header.fmt_size);
    little_endian::put_u16(b + 20, header.format_tag);
    little_endian::put_u16(b + 22, header.channels);
    little_endian::put_u32(b + 24, header.sample_rate);
    little_endian::put_u32(b + 28, header.byte_rate);
    little_endian::put_u16(b + 32, header.block_align);
    little_endian::put_u16(b + 34, header.bits_per_sample);
    put_id(b + 36, header.data_id);
    little_endian::put_u32(b + 40, header.data_size);
    return bytes;
}

}  // namespace wav
