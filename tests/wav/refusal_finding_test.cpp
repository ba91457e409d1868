// What a refused walk found, from the walk's own record of where it
// stopped: each refusal names what the file holds there, and where sox
// makes a file that the rules take, the options for that.
#include "wav/refusal_finding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/memory_bytes.h"
#include "tests/support/wav_builder.h"

namespace {

using namespace wav_builder;

// The rules of the .wav post-processor: plain PCM of 16 bytes, no pad
// bytes, at most 16 channels, 128 bits and 16 bytes a frame.
constexpr wav::WalkRules kPlainPcm{
    .printable_ids = true,
    .pad_to_even = false,
    .single_format = true,
    .extended_format = false,
    .limits = wav::FormatLimits{.max_channels = 16, .max_bits_per_sample = 128, .max_frame_bytes = 16},
};


// Walks the bytes of a file and describes where the walk stopped. The walk and the description
// must be given the same rules, because the text quotes their limits, such as "more than 16"
// channels. The file's size goes in too, since several messages tell where the file ends.
wav::RefusalFinding finding(const std::string& file)
{
    test_support::MemoryBytes source({reinterpret_cast<const std::uint8_t*>(file.data()), file.size()});
    const wav::ChunkWalk walk = wav::walk_chunks(source, kPlainPcm);
    // A file that the rules accept has no refusal to describe, so a case that stops being refused
    // fails here as well as on its text. The check is not fatal, and the description is still
    // made.
    EXPECT_NE(walk.refusal, wav::Refusal::none);
    return wav::describe_refusal(walk, kPlainPcm, file.size());
}

// The extensible form: 22 more bytes, the sub-format's first two bytes at
// offset 24 of the body.
std::string extensible_fmt(const Format& format, std::uint16_t sub_format)
{
    // Works on a copy, so that the caller's format keeps its own tag while 0xFFFE, the extensible
    // tag, goes into the body.
    Format tagged = format;
    tagged.format_tag = 0xFFFE;
    // The 16 bytes of the plain body, the 2 of the size field and the 22 it announces make the 40
    // bytes that the messages quote. Those 22 are 2 for the valid bits, 4 for the channel mask, 2
    // for the sub-format and 14 of filler that completes its identifier.
    return chunk("fmt ", fmt_body(tagged) + u16(22) + u16(format.bits_per_sample) + u32(3) + u16(sub_format) +
                             std::string(14, '\x11'));
}

// With its 8-byte header this chunk takes 24 bytes. Placed first, after the 12 bytes of the RIFF
// header, it runs from offset 12 to 36, which is why 36 recurs in the expected texts.
const std::string kFmt = fmt_chunk({2, 22050, 16});
// Twelve bytes with its header, an even size, so that no pad byte is involved unless a case adds
// one.
const std::string kData = chunk("data", "abcd");
// The two bytes of the size field make this body 18 bytes long, so the finding names the chunk's
// size besides the float tag. The float case built by fmt_chunk has 16 and gets the tag alone.
const std::string kFloatBody = fmt_body({1, 8000, 32, 3}) + u16(0);

// The texts are compared whole, so a change to a message's wording, or to the size of a chunk
// placed before the fault, has to be carried into this table.
TEST(RefusalFinding, EachRefusalSaysWhatTheFileHoldsAndHowSoxMakesOneThatIsTaken)
{
    // An optional without a value means that the finding offers no sox options at all, which
    // differs from offering a string, whatever that string holds.
    const std::optional<std::string> none;
    // Frame sizes are channels times bytes per sample, and the options bring them within 16. Eight
    // channels of 24 bits make 24 bytes, and -b 16 brings them to 16; nine channels of 16 bits
    // make 18, and -b 8 brings them to 9. Offsets add up likewise: in the case of a chunk past the
    // end, LIST starts at 36, its header and two bytes reach 46, and the 12 of the data chunk end
    // the file at 58, far short of the 1000 bytes claimed.
    const struct {
        const char* name;
        std::string file;
        std::string what;
        std::optional<std::string> sox_options;
    } cases[] = {
        {"extensible PCM, 24-bit stereo", riff({extensible_fmt({2, 48000, 24}, 1), kData}),
         "WAVE_FORMAT_EXTENSIBLE with sub-format 1 (PCM) in a 'fmt ' chunk of 40 bytes", ""},
        {"extensible float", riff({extensible_fmt({2, 48000, 32}, 3), kData}),
         "WAVE_FORMAT_EXTENSIBLE with IEEE float samples (sub-format 3) in a 'fmt ' chunk of 40 bytes",
         "-e signed-integer"},
        {"extensible PCM, 8 channels of 24 bits", riff({extensible_fmt({8, 48000, 24}, 1), kData}),
         "WAVE_FORMAT_EXTENSIBLE with sub-format 1 (PCM) in a 'fmt ' chunk of 40 bytes; 8 channels of 24 bits, "
         "frames of 24 bytes where at most 16 are taken",
         "-b 16"},
        {"extensible, too short for its sub-format", riff({chunk("fmt ", fmt_body({2, 22050, 16, 0xFFFE}) + u16(0)),
                                                           kData}),
         "WAVE_FORMAT_EXTENSIBLE in a 'fmt ' chunk of 18 bytes, too short to name its sub-format", none},
        {"float with a size field", riff({chunk("fmt ", kFloatBody), kData}),
         "IEEE float samples (format tag 3) in a 'fmt ' chunk of 18 bytes", "-e signed-integer"},
        {"float in 16 bytes", riff({fmt_chunk({1, 8000, 32, 3}), kData}), "IEEE float samples (format tag 3)",
         "-e signed-integer"},
        {"A-law", riff({fmt_chunk({1, 8000, 8, 6}), kData}), "compressed samples (format tag 6, A-law)",
         "-e signed-integer"},
        {"a tag no one knows", riff({fmt_chunk({1, 8000, 8, 0x1234}), kData}), "format tag 4660, not PCM (1)", none},
        {"PCM with a size field", riff({chunk("fmt ", fmt_body({2, 22050, 16}) + u16(0)), kData}),
         "PCM in a 'fmt ' chunk of 18 bytes, where plain PCM has 16", ""},
        {"17 channels", riff({fmt_chunk({17, 22050, 8}), kData}), "17 channels, more than 16", "-c 2"},
        {"24 bits in 6 channels", riff({fmt_chunk({6, 22050, 24}), kData}),
         "6 channels of 24 bits, frames of 18 bytes where at most 16 are taken", "-b 16"},
        {"8-bit in 9 channels of 16", riff({fmt_chunk({9, 22050, 16}), kData}),
         "9 channels of 16 bits, frames of 18 bytes where at most 16 are taken", "-b 8"},
        {"rate 0", riff({fmt_chunk({1, 0, 8}), kData}), "a sampling rate of 0", none},
        {"odd chunk and its pad byte", riff({chunk("LIST", "abc") + std::string(1, '\0'), kFmt, kData}),
         "the 'LIST' chunk at offset 12 has an odd size, 3 bytes, and a pad byte after it, which is not passed over",
         ""},
        {"unprintable name", riff({chunk("LI\x1fT", "ab"), kFmt, kData}),
         "a chunk name of bytes 4C 49 1F 54 at offset 12, not printable", none},
        {"a chunk past the end", riff({kFmt, chunk_sized("LIST", 1000, "ab"), kData}),
         "the 'LIST' chunk at offset 36 says 1000 bytes, past the end of the file at 58, so no 'data' chunk "
         "follows",
         none},
        {"no data chunk", riff({kFmt}), "no 'data' chunk before the end of the file at 36", none},
        {"data header cut short", riff({kFmt}) + "data" + u16(4),
         "the file ends inside the chunk header at offset 36, and no 'data' chunk came before", none},
        {"no format chunk", riff({}), "no 'fmt ' chunk before the end of the file at 12", none},
        {"data before format", riff({kData, kFmt}), "the 'data' chunk at offset 12 comes before any 'fmt ' chunk",
         none},
        {"two format chunks", riff({kFmt, fmt_chunk({1, 8000, 8}), kData}), "a second 'fmt ' chunk at offset 36",
         none},
        {"format body cut short", riff({}) + "fmt " + u32(16) + u16(1) + u16(2),
         "the file ends at 24 bytes, inside the 'fmt ' chunk at offset 12", none},
        {"a short file", "RIFF", "the file holds 4 bytes, fewer than the 12 of a RIFF header", none},
        {"big-endian", "RIFX" + riff({kFmt, kData}).substr(4), "a big-endian RIFX file", ""},
        {"RF64", "RF64" + riff({kFmt, kData}).substr(4), "an RF64 file, where a RIFF one is taken", none},
        {"another form", riff({kFmt, kData}).replace(8, 4, "AVI "), "a RIFF file of form 'AVI ', not 'WAVE'", none},
        {"no RIFF file", std::string(12, '\0'), "it begins with bytes 00 00 00 00, not 'RIFF'", none},
    };
    for (const auto& c : cases) {
        // Many cases share one text or differ by a few bytes, so the name tells which one failed.
        SCOPED_TRACE(c.name);
        const wav::RefusalFinding found = finding(c.file);
        EXPECT_EQ(found.what, c.what);
        // Comparing the optionals checks both whether options are offered and what they are.
        EXPECT_EQ(found.sox_options, c.sox_options);
    }
}

}  // namespace
