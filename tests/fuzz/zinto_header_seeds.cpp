// Writes a seed corpus for fuzz_zinto_header into the folder given: accepted
// files of several widths and layouts, and a few that are refused.
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_files.h"
#include "tests/support/wav_builder.h"

using namespace wav_builder;

int main(int argc, char** argv)
{
    // Its body is 16 bytes; one seed below places it both before the format and after the data.
    const std::string list = chunk("LIST", "INFOISFT" + u32(4) + "abcd");
    // A seed's length counts as well, because the fuzz target takes its three answers from the low
    // three bits. Some data ends inside a frame: 33 bytes at 128 bits mono are two 16-byte frames
    // and one byte over. The size 0xFFFFFFF8 plus an 8-byte chunk header wraps to 0 in 32 bits.
    const std::vector<std::string> seeds = {
        pcm_wav({1, 11025, 8}, bytes({1, 2, 3, 4, 5})),
        pcm_wav({2, 44100, 16}, samples({-1, 0, 3, 4, -32768, 32767}, 2)),
        pcm_wav({5, 48000, 24}, samples({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 3)),
        pcm_wav({2, 8000, 64}, samples({-5, 5, 7, -7}, 8)),
        pcm_wav({1, 8000, 128}, std::string(33, '\x55')),
        pcm_wav({16, 8000, 8}, std::string(40, '\x80')),
        riff({list, fmt_chunk({2, 22050, 12}), chunk("data", samples({1, 2, 3}, 2)), list}),
        riff({fmt_chunk({1, 8000, 8}), chunk_sized("data", 0, bytes({9, 8, 7}))}),
        riff({fmt_chunk({1, 8000, 8}), chunk_sized("data", 0xFFFFFFFFu, bytes({9, 8, 7}))}),
        riff({chunk("fmt ", fmt_body({2, 8000, 16}) + u16(0)), chunk("data", "")}),
        riff({fmt_chunk({2, 8000, 16}), chunk_sized("junk", 0xFFFFFFF8u, "")}),
    };
    return fuzz_files::write_seeds(argc, argv, fuzz_files::numbered(seeds, ".wav"));
}
