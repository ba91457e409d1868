// What the conversion must give, read plainly frame by frame with wide
// integers: the reference for the program's own output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/wav_builder.h"
#include "tests/zinto/wide_int.h"

namespace zinto_test {

// The output a plain, frame-by-frame reading of the conversion gives.
inline std::string expected_output(const wav_builder::Format& f, const std::string& data, bool mix, bool narrow, bool halve)
{
    const unsigned width = (f.bits_per_sample + 7u) / 8u;
    const unsigned frame_size = width * f.channels;
    std::string out;
    // The condition drops an incomplete frame at the end. Halving steps over two frames at a time
    // and keeps the first of each pair, so 3 frames leave frames 0 and 2.
    for (std::size_t at = 0; at + frame_size <= data.size(); at += frame_size * (halve ? 2 : 1)) {
        std::vector<Wide> values;
        for (unsigned ch = 0; ch < f.channels; ++ch) {
            const auto* s = reinterpret_cast<const std::uint8_t*>(data.data() + at + ch * width);
            if (narrow || width == 1) {
                // Narrowing keeps the top byte and flips its sign bit to make it unsigned: -32768
                // becomes 0, 0 becomes 128. It comes before the mix, so the mean is taken of
                // narrowed values.
                values.push_back(width == 1 ? s[0] : (s[width - 1] ^ 0x80));
            } else {
                Wide v = static_cast<std::int8_t>(s[width - 1]);
                // Only the top byte is signed; the lower ones are added on: 34h FFh gives -1 x 256
                // + 52 = -204.
                for (unsigned i = width - 1; i-- > 0;)
                    v = v * 256 + s[i];
                values.push_back(v);
            }
        }
        const unsigned out_width = narrow ? 1 : width;
        if (mix) {
            Wide sum = 0;
            for (auto v : values)
                sum += v;
            Wide mean = sum / f.channels;
            // Division cuts toward zero, so a negative sum with a remainder goes one lower to give
            // the floor: -3 / 2 is -1, then -2.
            if (sum % f.channels != 0 && sum < 0)
                --mean;
            values = {mean};
        }
        for (auto v : values) {
            for (unsigned i = 0; i < out_width; ++i)
                out += static_cast<char>(static_cast<std::uint8_t>(static_cast<UWide>(v) >> (8 * i)));
        }
    }
    return out;
}

}  // namespace zinto_test
