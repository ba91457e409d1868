// Reads back .wav files through the tools' own chunk walk: the 44-byte
// header that the tools write in front of a .wav file, field by field, so
// that tests can check what the programs wrote, and the sample data of a
// file that another tool wrote.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "wav/wav_header.h"

namespace test_support {

// The header as stored. A header that is not the tools' layout (a plain
// format chunk of 16 bytes, then the data chunk) fails the test, and comes
// back with what was read of it.
wav::WavHeader decode_wav_header(const std::array<std::uint8_t, wav::kHeaderSize>& bytes);

// The body of the data chunk, as far as the file holds it, walking chunks
// with their pad bytes as every general reader does; empty when there is
// none.
std::string data_chunk(const std::string& file);

}  // namespace test_support
