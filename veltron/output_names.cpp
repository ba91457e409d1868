#include "veltron/output_names.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <set>

namespace veltron {

namespace {

// A base of this length gets the index character in its last place, so
// that the name still fits the eight characters of a DOS file name.
constexpr std::size_t kDosNameLength = 8;

char index_character(int index)
{
    assert(index >= 2 && index <= 16);
    if (index <= 9)
        return static_cast<char>('0' + index);
    return static_cast<char>('A' + index - 10);
}

// The output name, cut to an instrument's name with its index character kept.
std::string sample_name(std::string_view base, int index)
{
    std::string name = note_file_name(base, index);
    if (name.size() <= kSampleNameBytes)
        return name;
    if (index == 1)
        return name.substr(0, kSampleNameBytes);
    return name.substr(0, kSampleNameBytes - 1) + index_character(index);
}

}  // namespace

std::size_t last_pos(char c, std::string_view text)
{
    const std::size_t found = text.rfind(c);
    return found == std::string_view::npos ? 0 : found + 1;
}

std::string base_name(std::string_view path)
{
    // On this host "/" separates directories too, as DOS itself accepts;
    // without it a name such as sounds/piano.snd would give output names
    // with a directory in them.
    const std::size_t directory_end =
        std::max({last_pos(':', path), last_pos('\\', path), last_pos('/', path)});
    std::string_view name = path.substr(directory_end);
    const std::size_t dot = last_pos('.', name);
    if (dot > 0)
        name = name.substr(0, dot - 1);
    return std::string(name);
}

std::string note_file_name(std::string_view base, int index)
{
    std::string name(base);
    if (index == 1)
        return name;
    const char added = index_character(index);
    // Putting the index character in the 8th place of a base that has it
    // there already, in either case, would give the name of note 1, whose
    // files the note would replace; DOS names are alike whatever their case.
    // That note gets the character appended, as a longer base does.
    const bool eighth_replaced = name.size() == kDosNameLength &&
                                 std::toupper(static_cast<unsigned char>(name.back())) != static_cast<unsigned char>(added);
    if (eighth_replaced)
        name.back() = added;
    else
        name += added;
    return name;
}

std::vector<std::string> module_sample_names(std::string_view base, const std::vector<int>& indexes)
{
    std::vector<std::string> names;
    for (int index : indexes)
        names.push_back(sample_name(base, index));
    const auto first = std::find(indexes.begin(), indexes.end(), 1);
    if (first == indexes.end())
        return names;
    std::string& first_name = names[static_cast<std::size_t>(first - indexes.begin())];
    if (std::count(names.begin(), names.end(), first_name) > 1)
        first_name.pop_back();
    assert(std::set<std::string>(names.begin(), names.end()).size() == names.size());
    return names;
}

}  // namespace veltron
