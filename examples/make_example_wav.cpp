// Writes the example .wav file that scripts/demo hands to zinto: two
// seconds of 16-bit stereo at 22050 Hz, an A (440 Hz) on the left and the
// E above it (660 Hz) on the right, each fading in and out.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

#include "bytes/little_endian.h"
#include "wav/wav_header.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <file.wav>\n", argv[0]);
        return 2;
    }
    constexpr std::uint32_t kRate = 22050;
    constexpr std::uint32_t kFrames = 2 * kRate;
    constexpr std::uint16_t kChannels = 2;
    constexpr std::uint16_t kBytesPerSample = 2;
    constexpr double kFrequencies[kChannels] = {440.0, 660.0};
    constexpr double kPeak = 12000.0;

    std::vector<std::uint8_t> bytes(kFrames * kChannels * kBytesPerSample);
    for (std::uint32_t frame = 0; frame < kFrames; ++frame) {
        const double t = static_cast<double>(frame) / kRate;
        // Half a sine wave over the whole length: 0 at frame 0, 1 at frame 22050 and nearly 0
        // again at the last frame, so the tone neither starts nor ends with a click.
        const double envelope = std::sin(std::numbers::pi * frame / kFrames);
        for (unsigned ch = 0; ch < kChannels; ++ch) {
            const double value = kPeak * envelope * std::sin(2 * std::numbers::pi * kFrequencies[ch] * t);
            // The product stays within 12000 either way, so the rounded value fits 16 bits.
            const auto sample = static_cast<std::int16_t>(std::lround(value));
            // Left and right samples alternate: frame 1 on the right goes to byte (1 * 2 + 1) * 2
            // = 6. The cast keeps the bits of a negative sample.
            little_endian::put_u16(&bytes[(frame * kChannels + ch) * kBytesPerSample], static_cast<std::uint16_t>(sample));
        }
    }

    wav::WavHeader header = wav::kHeaderTemplate;
    header.channels = kChannels;
    header.sample_rate = kRate;
    header.block_align = kChannels * kBytesPerSample;
    // Needs block_align set first: 22050 * 4 = 88200 bytes a second.
    header.byte_rate = kRate * header.block_align;
    header.bits_per_sample = 8 * kBytesPerSample;
    wav::set_data_size(header, static_cast<std::uint32_t>(bytes.size()));
    const auto head = wav::encode(header);

    std::FILE* file = std::fopen(argv[1], "wb");
    // The close comes last and is checked too, since buffered bytes may fail to reach the disk
    // only then.
    if (file == nullptr || std::fwrite(head.data(), 1, head.size(), file) != head.size() ||
        std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
