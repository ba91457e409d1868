#include "zinto/header_reader.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/dos/dos.h"
#include "wav/chunk_walker.h"
#include "wav/refusal_finding.h"
#include "wav/wav_header.h"
#include "zinto/console.h"
#include "zinto/storage.h"

namespace zinto {

namespace {

inline constexpr wav::WalkRules kAcceptedLayout{
    .printable_ids = true,
    .pad_to_even = false,
    .single_format = true,
    .extended_format = false,
    .limits = wav::FormatLimits{.max_channels = 16, .max_bits_per_sample = 128, .max_frame_bytes = 16},
};

// The input file through its DOS handle.
class InputFile final : public wav::ByteSource {
public:
    std::optional<std::size_t> read(std::uint8_t* bytes, std::size_t count) override
    {
        const auto got = dos::read(input_handle, bytes, static_cast<std::uint16_t>(count));
        if (!got.ok())
            return std::nullopt;
        return got.value();
    }

    // The count is unsigned. A target past the largest position a file can
    // have lies past its end, like any other that does: the next read comes
    // up short and refuses the file.
    bool skip(std::uint64_t count) override
    {
        const auto here = dos::seek(input_handle, 0, dos::SeekOrigin::current);
        if (!here.ok())
            return false;
        const std::uint64_t target = here.value() + count;
        const auto moved = target > UINT32_MAX
                               ? dos::seek(input_handle, 0, dos::SeekOrigin::end)
                               : dos::seek(input_handle, static_cast<std::int32_t>(static_cast<std::uint32_t>(target)),
                                           dos::SeekOrigin::start);
        return moved.ok();
    }
};

// The input's size in bytes, for the reason of a refusal; where it cannot
// be had, 0, which gives the reasons of a short file.
std::uint64_t input_size()
{
    const auto size = dos::seek(input_handle, 0, dos::SeekOrigin::end);
    return size.ok() ? size.value() : 0;
}

// What the refused file holds and, where sox makes a file that the program
// takes of it, the line for that.
std::string refusal_reason(const wav::ChunkWalk& walk)
{
    const wav::RefusalFinding finding = wav::describe_refusal(walk, kAcceptedLayout, input_size());
    if (!finding.sox_options)
        return finding.what;
    const std::string options = finding.sox_options->empty() ? "" : *finding.sox_options + " ";
    return finding.what + "; sox IN -t wavpcm " + options + "OUT makes a file that zinto takes";
}

}  // namespace

void read_wav_header()
{
    InputFile input;
    const wav::ChunkWalk walk = wav::walk_chunks(input, kAcceptedLayout);
    switch (walk.refusal) {
    case wav::Refusal::none: break;
    case wav::Refusal::read_failed:
    case wav::Refusal::skip_failed: fatal(kReadErrorMessage);
    default:
        refuse_file(kInvalidInputMessage, input_name, refusal_reason(walk));
    }

    // The stored byte_rate and block_align are not trusted: the frame size
    // always follows from the sample width and the channel count.
    input_format.channels = walk.format.channels;
    input_format.sample_rate = walk.format.sample_rate;
    input_format.bits_per_sample = walk.format.bits_per_sample;
    input_format.bytes_per_sample = wav::bytes_per_sample(walk.format.bits_per_sample);
    input_format.frame_size = static_cast<std::uint16_t>(input_format.bytes_per_sample * input_format.channels);
    input_format.is_signed = input_format.bytes_per_sample >= 2;
    input_format.data_size = walk.data_size;
}

}  // namespace zinto
