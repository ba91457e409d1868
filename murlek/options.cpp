#include "murlek/options.h"

#include <cctype>
#include <optional>

#include "murlek/machine_kind.h"
#include "platform/dos/dos.h"
#include "platform/dos/whole_number.h"

namespace murlek {

namespace {

void print_usage()
{
    dos::console_write_line("");
    dos::console_write_line("Murlek - .wav recorder for Tandy");
    dos::console_write_line("Syntax:");
    dos::console_write_line("  MURLEK [/S] [/T] [/N] [/nnnn] <filename>");
}

}  // namespace

bool is_switch(std::string_view argument) { return argument.size() >= 2 && argument.front() == '/'; }

std::vector<std::string> split_arguments(std::string_view command_tail)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : command_tail) {
        if (c == ' ' || c == '\t') {
            if (!word.empty())
                words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

OptionsOutcome parse_options(const std::vector<std::string>& arguments, RecorderOptions& options,
                             const std::function<MachineKind()>& detect)
{
    if (arguments.empty())
        return OptionsOutcome::usage;
    std::size_t file_index = 0;
    while (file_index < arguments.size() && is_switch(arguments[file_index]))
        ++file_index;
    if (file_index == arguments.size())
        return OptionsOutcome::no_output_file;
    options.output_name = arguments[file_index].substr(0, kMaxNameLength);

    bool kind_given = false;
    for (std::size_t i = 0; i < file_index; ++i) {
        const std::string& sw = arguments[i];
        if (sw.size() != 2)
            continue;
        switch (std::toupper(static_cast<unsigned char>(sw[1]))) {
        case 'S':
            options.machine_kind = MachineKind::S;
            kind_given = true;
            break;
        case 'T':
            options.machine_kind = MachineKind::T;
            kind_given = true;
            break;
        case 'N':
            options.adjust_rate = false;
            break;
        default:
            break;
        }
    }
    if (!kind_given)
        options.machine_kind = detect();

    options.rate = kDefaultRate;
    for (std::size_t i = 0; i < file_index; ++i) {
        const std::string& sw = arguments[i];
        if (sw.size() < 4)
            continue;
        const std::optional<std::int32_t> value =
            dos::parse_whole_number(std::string_view(sw).substr(1), dos::LeadingBlanks::refuse);
        if (value && *value >= kLowestRate && *value <= kHighestRate) {
            options.rate = static_cast<std::uint16_t>(*value);
            break;
        }
    }
    return OptionsOutcome::ok;
}

RecorderOptions read_options(std::string_view command_tail)
{
    RecorderOptions options;
    switch (parse_options(split_arguments(command_tail), options, detect_machine_kind)) {
    case OptionsOutcome::ok:
        return options;
    case OptionsOutcome::usage:
        print_usage();
        break;
    case OptionsOutcome::no_output_file:
        dos::console_write_line("You forgot to specify an output file.");
        break;
    }
    dos::terminate(0);
}

std::uint8_t drive_of(std::string_view name)
{
    if (name.size() < 2 || name.find(':') != 1)
        return 0;
    const int letter = std::toupper(static_cast<unsigned char>(name[0]));
    return static_cast<std::uint8_t>(letter - 'A' + 1);
}

void add_default_extension(std::string& name)
{
    if (name.find('.') == std::string::npos)
        name += ".wav";
    if (name.size() > kMaxNameLength)
        name.resize(kMaxNameLength);
}

}  // namespace murlek
