// The chunk walk under its rules: what each rule lets through, how the file
// is read, and what a failing source makes of the walk.
#include "wav/chunk_walker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/wav_builder.h"
#include "wav/wav_header.h"

namespace {

using namespace wav_builder;
using wav::Refusal;

// Every rule on, with narrow limits.
constexpr wav::WalkRules kStrict{
    .printable_ids = true,
    .pad_to_even = false,
    .single_format = true,
    .extended_format = false,
    .limits = wav::FormatLimits{.max_channels = 16, .max_bits_per_sample = 128, .max_frame_bytes = 16},
};

// Every rule off, with wide limits but for the sample width.
constexpr wav::WalkRules kLenient{
    .printable_ids = false,
    .pad_to_even = true,
    .single_format = false,
    .extended_format = true,
    .limits = wav::FormatLimits{.max_channels = 0xFFFF, .max_bits_per_sample = 32, .max_frame_bytes = 0xFFFFFFFF},
};

// A file in memory that logs every call and can fail one of them.
class ScriptedFile final : public wav::ByteSource {
public:
    // Calls are numbered from 0 with reads and skips counted together. The default of -1 matches
    // no call, so nothing fails.
    explicit ScriptedFile(std::string bytes, int failing_call = -1)
        : m_bytes(std::move(bytes)), m_failing_call(failing_call)
    {
    }

    // Running out of bytes is not a failure: the read returns what is left, down to 0 at the end.
    // Only the scripted failure returns nullopt, which lets the tests tell a short file from a
    // broken source.
    std::optional<std::size_t> read(std::uint8_t* bytes, std::size_t count) override
    {
        // Logged before the failure check, because fails() takes the newest entry as the current
        // call. A failing call therefore appears in the log too.
        calls.push_back("read " + std::to_string(count));
        if (fails())
            return std::nullopt;
        // A skip may have moved the position past the end, where the unsigned subtraction would
        // wrap round to a huge count.
        const std::size_t got = m_at < m_bytes.size() ? std::min<std::size_t>(count, m_bytes.size() - m_at) : 0;
        // The offset is clamped as well, so that the pointer stays within the string even when
        // nothing is copied.
        std::copy_n(m_bytes.data() + std::min<std::size_t>(m_at, m_bytes.size()), got, bytes);
        m_at += got;
        return got;
    }
    // Moving past the end succeeds, as a file seek does. A chunk that claims more bytes than the
    // file holds is noticed only at the next read, which gets 0 bytes.
    bool skip(std::uint64_t count) override
    {
        calls.push_back("skip " + std::to_string(count));
        if (fails())
            return false;
        m_at += count;
        return true;
    }

    std::vector<std::string> calls;

private:
    // The log doubles as the call counter: its size less one is the number of the call being made.
    bool fails() const { return static_cast<int>(calls.size()) - 1 == m_failing_call; }

    std::string m_bytes;
    std::uint64_t m_at = 0;
    int m_failing_call;
};

// For tests that look at the result alone; the source and its log are gone on return.
wav::ChunkWalk walk(const std::string& file, const wav::WalkRules& rules)
{
    ScriptedFile source(file);
    return wav::walk_chunks(source, rules);
}

// A plain 16-byte format body of 2 channels, 22050 Hz and 16 bits, which both rule sets accept.
const std::string kFmt = fmt_chunk({2, 22050, 16});
const std::string kData = chunk("data", "abcd");

// The extensible form of 16-bit stereo: 22 more bytes, the sub-format's
// first two bytes at offset 24 of the body.
std::string extensible_fmt(std::uint16_t sub_format)
{
    // With the two bytes of the sub-format this makes up a 16-byte GUID, and the body comes to 16
    // + 2 + 22 = 40 bytes. The tail is filler, yet the lenient rules take the PCM form, so the
    // sub-format's number decides and not the rest of the GUID.
    const std::string guid_tail(14, '\x11');
    return chunk("fmt ", fmt_body({2, 22050, 16, 0xFFFE}) + u16(22) + u16(16) + u32(3) + u16(sub_format) + guid_tail);
}

TEST(ChunkWalk, EachRuleDecidesItsOwnCases)
{
    // Every file is walked under both rule sets. Where strict does not step over the pad byte, the
    // next identifier starts with a zero and is refused as unprintable. The 24-bit, 6-channel file
    // needs 18-byte frames against strict's 16, and 40 bits break lenient's limit of 32 but not
    // strict's 128. A chunk header that ends early counts as no data, while a format body that
    // ends early has a refusal of its own.
    const struct {
        const char* name;
        std::string file;
        // The expected outcome under kStrict, then under kLenient.
        Refusal strict, lenient;
    } cases[] = {
        {"plain", riff({kFmt, kData}), Refusal::none, Refusal::none},
        {"odd chunk and its pad byte", riff({chunk("LIST", "abc") + std::string(1, '\0'), kFmt, kData}),
         Refusal::unprintable_id, Refusal::none},
        {"unprintable identifier", riff({chunk("LI\x1fT", "ab"), kFmt, kData}), Refusal::unprintable_id, Refusal::none},
        {"two format chunks", riff({kFmt, fmt_chunk({1, 8000, 8}), kData}), Refusal::second_format, Refusal::none},
        {"format body of 18", riff({chunk("fmt ", fmt_body({2, 22050, 16}) + u16(0)), kData}), Refusal::format_size,
         Refusal::none},
        {"format body of 14", riff({chunk("fmt ", fmt_body({2, 22050, 16}).substr(0, 14)), kData}),
         Refusal::format_size, Refusal::format_size},
        {"extensible PCM", riff({extensible_fmt(1), kData}), Refusal::format_size, Refusal::none},
        {"extensible float", riff({extensible_fmt(3), kData}), Refusal::format_size, Refusal::not_pcm},
        {"extensible tag in 16 bytes", riff({fmt_chunk({2, 22050, 16, 0xFFFE}), kData}), Refusal::not_pcm,
         Refusal::not_pcm},
        {"float", riff({fmt_chunk({2, 22050, 32, 3}), kData}), Refusal::not_pcm, Refusal::not_pcm},
        {"17 channels", riff({fmt_chunk({17, 22050, 8}), kData}), Refusal::format_out_of_range, Refusal::none},
        {"24 bits in 6 channels", riff({fmt_chunk({6, 22050, 24}), kData}), Refusal::format_out_of_range,
         Refusal::none},
        {"40 bits", riff({fmt_chunk({1, 22050, 40}), kData}), Refusal::none, Refusal::format_out_of_range},
        {"0 channels", riff({fmt_chunk({0, 22050, 8}), kData}), Refusal::format_out_of_range,
         Refusal::format_out_of_range},
        {"rate 0", riff({fmt_chunk({1, 0, 8}), kData}), Refusal::format_out_of_range, Refusal::format_out_of_range},
        {"0 bits", riff({fmt_chunk({1, 8000, 0}), kData}), Refusal::format_out_of_range, Refusal::format_out_of_range},
        {"data before format", riff({kData, kFmt}), Refusal::data_before_format, Refusal::data_before_format},
        {"short preamble", riff({}).substr(0, 11), Refusal::not_wave_file, Refusal::not_wave_file},
        {"another form", riff({kFmt, kData}).replace(8, 4, "AVI "), Refusal::not_wave_file, Refusal::not_wave_file},
        {"preamble only", riff({}), Refusal::no_format, Refusal::no_format},
        {"FMT in capitals", riff({chunk("FMT ", fmt_body({2, 22050, 16})), kData}), Refusal::data_before_format,
         Refusal::data_before_format},
        {"no data chunk", riff({kFmt}), Refusal::no_data, Refusal::no_data},
        {"data header cut short", riff({kFmt}) + "data" + u16(4), Refusal::no_data, Refusal::no_data},
        {"format body cut short", riff({}) + "fmt " + u32(16) + u16(1) + u16(2), Refusal::format_cut_short,
         Refusal::format_cut_short},
        {"chunk past the end", riff({kFmt, chunk_sized("LIST", 1000, "ab"), kData}), Refusal::no_data,
         Refusal::no_data},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(walk(c.file, kStrict).refusal, c.strict) << c.name << ", strict";
        EXPECT_EQ(walk(c.file, kLenient).refusal, c.lenient) << c.name << ", lenient";
    }
    // The first format chunk has 2 channels and the second has 1, so the result shows which one
    // was kept.
    EXPECT_EQ(walk(riff({kFmt, fmt_chunk({1, 8000, 8}), kData}), kLenient).format.channels, 1)
        << "the later format chunk counts";
}

// The preamble, each identifier and size, and the format body are read in
// pieces; the chunks between are passed over, never read.
TEST(ChunkWalk, ReadsInPiecesAndPassesOverOtherChunks)
{
    // A body of 16 + 34 = 50 bytes, longer than the 40 that the extensible form takes up, so part
    // of it has to be skipped.
    const std::string long_fmt = chunk("fmt ", fmt_body({2, 22050, 16}) + std::string(34, '\0'));
    const struct {
        const char* name;
        const wav::WalkRules& rules;
        std::string file;
        // The exact order of calls on the source. An odd LIST of 3 bytes is passed over together
        // with its pad in one skip of 4. The format body takes a read of 40, a skip of the
        // remaining 10 and then a separate skip of 0, since an even body has no pad.
        std::vector<std::string> calls;
        // Where the first sample byte lies. Strict: 12 of preamble, 14 of LIST, 24 of format and 8
        // of data header make 58. Lenient: 12 + 12 + 58 + 8 make 90.
        std::uint64_t data_offset;
    } cases[] = {
        {"strict", kStrict, riff({chunk("LIST", "abcdef"), kFmt, chunk("data", "xyz")}),
         {"read 12", "read 4", "read 4", "skip 6", "read 4", "read 4", "read 16", "read 4", "read 4"}, 58},
        {"lenient, a pad byte and a long format body", kLenient,
         riff({chunk("LIST", "abc") + std::string(1, '\0'), long_fmt, chunk("data", "xyz")}),
         {"read 12", "read 4", "read 4", "skip 4", "read 4", "read 4", "read 40", "skip 10", "skip 0", "read 4",
          "read 4"},
         90},
    };
    for (const auto& c : cases) {
        ScriptedFile source(c.file);
        const wav::ChunkWalk result = wav::walk_chunks(source, c.rules);
        EXPECT_EQ(result.refusal, Refusal::none) << c.name;
        // The log ends with the size of the data chunk, so the walk leaves the source at the first
        // sample byte without reading it.
        EXPECT_EQ(source.calls, c.calls) << c.name;
        EXPECT_EQ(result.data_offset, c.data_offset) << c.name;
        EXPECT_EQ(result.data_size, 3u) << c.name;
        // The RIFF size leaves out the eight bytes of its own identifier and size field.
        EXPECT_EQ(result.riff_size, c.file.size() - 8) << c.name;
        EXPECT_EQ(result.format.channels, 2) << c.name;
        EXPECT_EQ(result.format.sample_rate, 22050u) << c.name;
        EXPECT_EQ(result.format.bits_per_sample, 16) << c.name;
    }
}

TEST(ChunkWalk, AFailingSourceEndsTheWalk)
{
    // read 12, read 4, read 4, skip 2, read 4, read 4, read 16, read 4, read 4
    const std::string file = riff({chunk("LIST", "ab"), kFmt, kData});
    // The failing calls are the preamble, the LIST chunk's size, the skip over its body, the
    // format body and the data chunk's size. A failed read is reported as such wherever it
    // happens, never as a short file.
    const struct {
        int failing_call;
        Refusal refusal;
    } cases[] = {{0, Refusal::read_failed},
                 {2, Refusal::read_failed},
                 {3, Refusal::skip_failed},
                 {6, Refusal::read_failed},
                 {8, Refusal::read_failed}};
    for (const auto& c : cases) {
        ScriptedFile source(file, c.failing_call);
        EXPECT_EQ(wav::walk_chunks(source, kStrict).refusal, c.refusal) << "call " << c.failing_call;
    }
}

// Without limits the format chunk is taken as it stands; with them a refused
// one is still reported as stored, so that a reader can say what it held.
TEST(ChunkWalk, TheFormatComesBackAsStored)
{
    wav::WalkRules any = kStrict;
    // Dropping the limits lifts the PCM check as well: the body below has tag 3 and 0 channels and
    // is still taken.
    any.limits.reset();
    std::string body = fmt_body({0, 7, 3, 3});
    // Overwrites the byte rate at offset 8 and the block align at offset 12. Their bytes all
    // differ, so a wrong offset or byte order would show, and they do not fit the other fields, so
    // a recomputed value would show too.
    body.replace(8, 6, u32(0x01020304) + u16(0x0506));
    const wav::ChunkWalk taken = walk(riff({chunk("fmt ", body), kData}), any);
    EXPECT_EQ(taken.refusal, Refusal::none);
    EXPECT_EQ(taken.format.format_tag, 3);
    EXPECT_EQ(taken.format.channels, 0);
    EXPECT_EQ(taken.format.sample_rate, 7u);
    EXPECT_EQ(taken.format.byte_rate, 0x01020304u);
    EXPECT_EQ(taken.format.block_align, 0x0506);
    EXPECT_EQ(taken.format.bits_per_sample, 3);

    // 40 bits exceed the lenient limit of 32, and the fields must be filled in even though the
    // walk is refused.
    const wav::ChunkWalk refused = walk(riff({fmt_chunk({3, 8000, 40}), kData}), kLenient);
    EXPECT_EQ(refused.refusal, Refusal::format_out_of_range);
    EXPECT_EQ(refused.format.channels, 3);
    EXPECT_EQ(refused.format.sample_rate, 8000u);
    EXPECT_EQ(refused.format.bits_per_sample, 40);
}

// The strict rules pass over the sampler chunk that the writer puts in.
TEST(ChunkWalk, ReadsWhatTheWriterWritesWithASamplerChunk)
{
    const wav::SampleLoop loops[] = {{10, 99}};
    const wav::SamplerChunk sampler{60, 0, loops};
    wav::WavHeader header = wav::mono_8bit_header(11025);
    // The sampler chunk is passed here as well as to header_size and encode, because the RIFF size
    // has to count it. The sizes must be set before the header is encoded.
    wav::set_data_size(header, 100, &sampler);
    std::string file(wav::header_size(&sampler), '\0');
    wav::encode(header, &sampler, {reinterpret_cast<std::uint8_t*>(file.data()), file.size()});
    // The walk does not read these bytes, but they make the file's real length agree with the
    // sizes in the header, which the RIFF size check below compares.
    file += std::string(100, '\x80');

    const wav::ChunkWalk result = walk(file, kStrict);
    EXPECT_EQ(result.refusal, Refusal::none);
    // The encoded header must end exactly where the samples begin, with the sampler chunk lying
    // before the data chunk's body.
    EXPECT_EQ(result.data_offset, wav::header_size(&sampler));
    EXPECT_EQ(result.data_size, 100u);
    EXPECT_EQ(result.riff_size, file.size() - 8);
    EXPECT_EQ(result.format.sample_rate, 11025u);
}

}  // namespace
