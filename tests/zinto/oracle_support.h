// Shared by the tests that hold zinto's files against outside tools: the
// tools run through env, the sample data of any .wav file, and a table of
// conversions whose outputs every reader must accept.
#pragma once

#include <string>
#include <vector>

#include "tests/support/run_process.h"
#include "tests/support/wav_header_reader.h"
#include "tests/support/wav_builder.h"
#include "wav/wav_header.h"

namespace zinto_test {

inline test_support::ProcessResult run_tool(const std::vector<std::string>& args, const std::string& cwd = "")
{
    test_support::ProcessOptions options;
    options.args = args;
    options.cwd = cwd;
    return test_support::run_process("/usr/bin/env", options);
}

struct OracleCase {
    std::string name;
    wav_builder::Format format;
    std::string answers;
    // What a reader must find in the output.
    unsigned channels;
    unsigned rate;
    unsigned bits;
    std::size_t frames;
};

inline constexpr std::size_t kOracleFrames = 3001;

// Each output format zinto can write from the usual inputs.
inline std::vector<OracleCase> oracle_cases()
{
    const std::size_t n = kOracleFrames, half = (kOracleFrames + 1) / 2;
    return {
        {"8-bit mono as it is", {1, 11025, 8}, "\n\n\n", 1, 11025, 8, n},
        {"8-bit stereo mixed and halved", {2, 22050, 8}, "y\ny\ny\n", 1, 11025, 8, half},
        {"16-bit stereo, all three", {2, 44100, 16}, "y\ny\ny\n", 1, 22050, 8, half},
        {"16-bit stereo narrowed", {2, 44100, 16}, "n\ny\nn\n", 2, 44100, 8, n},
        {"16-bit stereo mixed", {2, 44100, 16}, "y\nn\nn\n", 1, 44100, 16, n},
        {"16-bit stereo halved", {2, 44100, 16}, "n\nn\ny\n", 2, 22050, 16, half},
        {"24-bit stereo mixed", {2, 48000, 24}, "y\nn\nn\n", 1, 48000, 24, n},
        {"24-bit 5 channels mixed and halved", {5, 48000, 24}, "y\nn\ny\n", 1, 24000, 24, half},
        {"16-bit 6 channels, all three", {6, 48000, 16}, "y\ny\ny\n", 1, 24000, 8, half},
    };
}

}  // namespace zinto_test
