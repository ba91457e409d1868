// The recorder's command line: MURLEK [/S] [/T] [/N] [/nnnn] <filename>.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace murlek {

// Which divider formula the machine's DAC follows. Stored as a byte.
enum class MachineKind : std::uint8_t { T = 0, S = 1 };

inline constexpr std::uint16_t kDefaultRate = 11000;
inline constexpr std::int32_t kLowestRate = 875;
inline constexpr std::int32_t kHighestRate = 65535;
inline constexpr std::size_t kMaxNameLength = 255;

struct RecorderOptions {
    std::string output_name;
    std::uint8_t drive = 0;  // 0 the current drive, 1 A:, 2 B:, 3 C: ...
    MachineKind machine_kind = MachineKind::T;
    bool adjust_rate = true;
    std::uint16_t rate = kDefaultRate;
    std::uint16_t divider = 0;
};

// A switch has at least two characters and starts with "/".
bool is_switch(std::string_view argument);

// What one switch says by itself: a two-character one is judged by its
// letter, a three-character one by nothing, a longer one as a rate.
struct SwitchReading {
    enum class Meaning {
        machine_s,
        machine_t,
        no_adjustment,
        rate,
        unknown_letter,     // two characters, not S, T or N
        too_short,          // three characters
        not_a_number,       // four or more, the rest no whole number
        rate_out_of_range,  // a number outside 875 to 65535
    };
    Meaning meaning;
    std::uint16_t rate = 0;  // for Meaning::rate
};
SwitchReading read_switch(std::string_view argument);

// The index of the file argument (the first that is not a switch), or the
// number of arguments where every one is a switch.
std::size_t file_argument_index(const std::vector<std::string>& arguments);

// The command tail split into blank-separated words.
std::vector<std::string> split_arguments(std::string_view command_tail);

enum class OptionsOutcome { ok, usage, no_output_file };

// Reads the words into the options. The machine kind is detected only when
// neither /S nor /T was given.
OptionsOutcome parse_options(const std::vector<std::string>& arguments, RecorderOptions& options,
                             const std::function<MachineKind()>& detect);

// parse_options on the command tail, after handing the host its hints on
// the words; prints the usage text or the missing file message and ends
// the program with exit code 0 where it must, both refusals for the host.
RecorderOptions read_options(std::string_view command_tail);

// Drive number of a name that starts with a drive letter and ":", else 0.
std::uint8_t drive_of(std::string_view name);

// Appends ".wav" to a name that holds no "." anywhere.
void add_default_extension(std::string& name);

}  // namespace murlek
