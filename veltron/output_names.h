// Names of the output files: the input's base name for the first note, with
// an index character added (or put in 8th place) for notes 2 to 16.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace veltron {

// The 1-based position of the last occurrence of c in text, or 0.
std::size_t last_pos(char c, std::string_view text);

// The file name of a path without its directory part and without the text
// from its last dot on.
std::string base_name(std::string_view path);

// The output name, without extension, of the note at index 1 to 16.
std::string note_file_name(std::string_view base, int index);

}  // namespace veltron
