// Inflating a raw deflate stream: stored, fixed-code and dynamic-code
// blocks, each followed to the block marked final.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace disk_image {

// Inflates input into out, which must come to exactly expected_size bytes:
// an empty text where it did, or what is wrong with the stream ("a length
// code is not valid"). Writes no byte past expected_size, however the
// stream is damaged.
std::string inflate(std::span<const std::uint8_t> input, std::size_t expected_size, std::vector<std::uint8_t>& out);

}  // namespace disk_image
