#include "zinto/header_reader.h"

#include <cstdint>

#include "bytes/little_endian.h"
#include "platform/dos/dos.h"
#include "wav/wav_header.h"
#include "zinto/console.h"
#include "zinto/storage.h"

namespace zinto {

namespace {

inline constexpr std::uint16_t kPreambleSize = 12;
inline constexpr std::uint16_t kIdSize = 4;
inline constexpr std::uint16_t kSizeFieldSize = 4;

inline constexpr std::uint16_t kMaxChannels = 16;
inline constexpr std::uint16_t kMaxBitsPerSample = 128;
inline constexpr std::uint16_t kMaxFrameSize = 16;

bool is_printable(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x7E; }

[[noreturn]] void refuse() { fatal(kInvalidInputMessage); }

}  // namespace

void read_exact(std::uint16_t count)
{
    const auto got = dos::read(input_handle, frame_buffer, count);
    if (!got.ok())
        fatal(kReadErrorMessage);
    if (got.value() != count)
        refuse();
}

void read_wav_header()
{
    read_exact(kPreambleSize);
    if (!wav::same_id(frame_buffer, wav::kRiffId) || !wav::same_id(frame_buffer + 8, wav::kWaveId))
        refuse();

    while (true) {
        switch (read_chunk_header()) {
        case ChunkKind::format:
            if (input_format.fmt_seen)
                refuse();
            read_fmt_chunk();
            input_format.fmt_seen = true;
            break;
        case ChunkKind::data:
            if (!input_format.fmt_seen)
                refuse();
            input_format.data_size = little_endian::get_u32(frame_buffer);
            return;
        case ChunkKind::other:
            skip_chunk();
            break;
        }
    }
}

ChunkKind read_chunk_header()
{
    read_exact(kIdSize);
    ChunkKind kind = ChunkKind::other;
    if (wav::same_id(frame_buffer, wav::kFmtId)) {
        kind = ChunkKind::format;
    } else if (wav::same_id(frame_buffer, wav::kDataId)) {
        kind = ChunkKind::data;
    } else {
        for (int i = 0; i < kIdSize; ++i) {
            if (!is_printable(frame_buffer[i]))
                refuse();
        }
    }
    read_exact(kSizeFieldSize);
    return kind;
}

void read_fmt_chunk()
{
    if (little_endian::get_u32(frame_buffer) != wav::kFmtSize)
        refuse();
    read_exact(static_cast<std::uint16_t>(wav::kFmtSize));

    if (little_endian::get_u16(frame_buffer + 0) != wav::kFormatPcm)
        refuse();
    const std::uint16_t channels = little_endian::get_u16(frame_buffer + 2);
    if (channels < 1 || channels > kMaxChannels)
        refuse();
    input_format.channels = channels;
    const std::uint32_t sample_rate = little_endian::get_u32(frame_buffer + 4);
    if (sample_rate == 0)
        refuse();
    input_format.sample_rate = sample_rate;
    // Bytes 8 to 13, byte_rate and block_align, are not trusted: the frame
    // size always follows from the sample width and the channel count.
    const std::uint16_t bits = little_endian::get_u16(frame_buffer + 14);
    if (bits < 1 || bits > kMaxBitsPerSample)
        refuse();
    input_format.bits_per_sample = bits;

    input_format.bytes_per_sample = wav::bytes_per_sample(bits);
    const unsigned frame_size = input_format.bytes_per_sample * channels;
    if (frame_size > kMaxFrameSize)
        refuse();
    input_format.frame_size = static_cast<std::uint16_t>(frame_size);
    input_format.is_signed = input_format.bytes_per_sample >= 2;
}

void skip_chunk()
{
    // The size is an unsigned count forward. A target past the largest
    // position a file can have lies past its end, like any other that does:
    // the next read comes up short and refuses the file.
    const std::uint32_t size = little_endian::get_u32(frame_buffer);
    const auto here = dos::seek(input_handle, 0, dos::SeekOrigin::current);
    if (!here.ok())
        fatal(kReadErrorMessage);
    const std::uint64_t target = std::uint64_t{here.value()} + size;
    const auto moved = target > UINT32_MAX
                           ? dos::seek(input_handle, 0, dos::SeekOrigin::end)
                           : dos::seek(input_handle, static_cast<std::int32_t>(static_cast<std::uint32_t>(target)),
                                       dos::SeekOrigin::start);
    if (!moved.ok())
        fatal(kReadErrorMessage);
}

}  // namespace zinto
