/*
 * Turns the command tail into RecorderOptions. read_options splits the tail into words, passes
 * them to the hints, and lets parse_options judge them; a refusal is printed and ends the program.
 * parse_options treats the words before the first non-switch as switches, takes that word as the
 * file name and ignores what follows. The drive and the divider keep their defaults here:
 * program_main fills in the drive and the extension afterwards, and select_rate the divider.
 */
#include "murlek/options.h"

#include <cctype>
#include <initializer_list>
#include <optional>

#include "murlek/argument_hints.h"
#include "murlek/machine_kind.h"
#include "platform/dos/dos.h"
#include "platform/rtl/console.h"
#include "platform/rtl/host_notes.h"
#include "platform/rtl/whole_number.h"

namespace murlek {

namespace {

// Writes the lines of a refusal and hands it to the host as one.
void refuse(std::initializer_list<std::string_view> lines)
{
    // The lines are gathered as they are printed, so the host gets one failure report rather than
    // one for each line.
    std::string message;
    for (const std::string_view line : lines) {
        rtl::console_write_line(line);
        message.append(line);
        message += "\r\n";
    }
    rtl::report_failure(message);
}

}  // namespace

// A lone "/" is too short to be a switch and therefore counts as the file name.
bool is_switch(std::string_view argument) { return argument.size() >= 2 && argument.front() == '/'; }

std::vector<std::string> split_arguments(std::string_view command_tail)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : command_tail) {
        if (c == ' ' || c == '\t') {
            if (!word.empty())
                words.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it must be cleared before the next
            // word is built in it.
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

SwitchReading read_switch(std::string_view argument)
{
    using Meaning = SwitchReading::Meaning;
    if (argument.size() == 2) {
        // The cast keeps characters above 7Fh from reaching toupper as negative values, for which
        // it is undefined.
        switch (std::toupper(static_cast<unsigned char>(argument[1]))) {
        case 'S': return {Meaning::machine_s};
        case 'T': return {Meaning::machine_t};
        case 'N': return {Meaning::no_adjustment};
        default: return {Meaning::unknown_letter};
        }
    }
    if (argument.size() < 4)
        return {Meaning::too_short};
    const std::optional<std::int32_t> value = rtl::parse_whole_number(argument.substr(1), rtl::LeadingBlanks::refuse);
    if (!value)
        return {Meaning::not_a_number};
    // The range is checked on the 32-bit value, before the cast to 16 bits could wrap it: 70000 is
    // refused instead of becoming 4464.
    if (*value < kLowestRate || *value > kHighestRate)
        return {Meaning::rate_out_of_range};
    return {Meaning::rate, static_cast<std::uint16_t>(*value)};
}

std::size_t file_argument_index(const std::vector<std::string>& arguments)
{
    std::size_t index = 0;
    while (index < arguments.size() && is_switch(arguments[index]))
        ++index;
    return index;
}

OptionsOutcome parse_options(const std::vector<std::string>& arguments, RecorderOptions& options,
                             const std::function<MachineKind()>& detect)
{
    using Meaning = SwitchReading::Meaning;
    if (arguments.empty())
        return OptionsOutcome::usage;
    const std::size_t file_index = file_argument_index(arguments);
    if (file_index == arguments.size())
        return OptionsOutcome::no_output_file;
    options.output_name = arguments[file_index].substr(0, kMaxNameLength);

    bool kind_given = false;
    // The loop runs through all switches without stopping, so a later kind replaces an earlier
    // one: "/S /T" gives T.
    for (std::size_t i = 0; i < file_index; ++i) {
        switch (read_switch(arguments[i]).meaning) {
        case Meaning::machine_s:
            options.machine_kind = MachineKind::S;
            kind_given = true;
            break;
        case Meaning::machine_t:
            options.machine_kind = MachineKind::T;
            kind_given = true;
            break;
        case Meaning::no_adjustment:
            options.adjust_rate = false;
            break;
        default:
            break;
        }
    }
    if (!kind_given)
        options.machine_kind = detect();

    options.rate = kDefaultRate;
    // Here the first usable rate ends the loop. With "/500 /8000 /11025", 500 is out of range and
    // passed over, 8000 is taken and 11025 is not looked at.
    for (std::size_t i = 0; i < file_index; ++i) {
        const SwitchReading reading = read_switch(arguments[i]);
        if (reading.meaning == Meaning::rate) {
            options.rate = reading.rate;
            break;
        }
    }
    return OptionsOutcome::ok;
}

RecorderOptions read_options(std::string_view command_tail)
{
    const std::vector<std::string> arguments = split_arguments(command_tail);
    hint_misread_arguments(arguments);
    RecorderOptions options;
    switch (parse_options(arguments, options, detect_machine_kind)) {
    case OptionsOutcome::ok:
        return options;
    case OptionsOutcome::usage:
        refuse({"", "Murlek - .wav recorder for Tandy", "Syntax:", "  MURLEK [/S] [/T] [/N] [/nnnn] <filename>"});
        break;
    case OptionsOutcome::no_output_file:
        refuse({"You forgot to specify an output file."});
        break;
    }
    // Both refusals arrive here; there is no value to return, so this call must not come back.
    dos::terminate(0);
}

std::uint8_t drive_of(std::string_view name)
{
    // The first colon must be the second character: "C:TAKE" gives 3, while "TAKE" and "AB:TAKE"
    // give 0.
    if (name.size() < 2 || name.find(':') != 1)
        return 0;
    const int letter = std::toupper(static_cast<unsigned char>(name[0]));
    return static_cast<std::uint8_t>(letter - 'A' + 1);
}

void add_default_extension(std::string& name)
{
    if (name.find('.') == std::string::npos)
        name += ".wav";
    // The extension can push a name past the limit again: 253 characters become 257 and are cut to
    // 255.
    if (name.size() > kMaxNameLength)
        name.resize(kMaxNameLength);
}

}  // namespace murlek
