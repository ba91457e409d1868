// Reads back the 44-byte header that the tools write in front of a .wav
// file, field by field, so that tests can check what the programs wrote.
#pragma once

#include <array>
#include <cstdint>

#include "wav/wav_header.h"

namespace test_support {

wav::WavHeader decode_wav_header(const std::array<std::uint8_t, wav::kHeaderSize>& bytes);

}  // namespace test_support
