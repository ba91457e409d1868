// Names of the output files: the input's base name for the first note, with
// an index character added (or put in 8th place) for notes 2 to 16; and the
// names of the module's instruments, which follow them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace veltron {

// The 1-based position of the last occurrence of c in text, or 0.
std::size_t last_pos(char c, std::string_view text);

// The file name of a path without its directory part and without the text
// from its last dot on.
std::string base_name(std::string_view path);

// The output name, without extension, of the note at index 1 to 16. A base
// of 8 characters gets the index character in its 8th place, unless that
// place holds it already (in either case): the name would then be note 1's,
// so the character is appended instead. No two notes of a base share a
// name, whatever the case.
std::string note_file_name(std::string_view base, int index);

// The longest name a module's instrument holds.
inline constexpr std::size_t kSampleNameBytes = 22;

// The instrument names of the notes at these indexes, in their order: each
// note's output name, where that is too long with its base cut so that the
// index character stays. Only note 1 has none, so only its name can equal
// another's (its cut base ending in that note's index character); it then
// gives way, one character shorter, and no two names are alike.
std::vector<std::string> module_sample_names(std::string_view base, const std::vector<int>& indexes);

}  // namespace veltron
