#include "platform/run/host_options.h"

#include <algorithm>

namespace run {

namespace {

constexpr const char* kEndOfOptions = "--";

bool is_host_option_word(const std::string& word) { return word.size() > 2 && word.compare(0, 2, "--") == 0; }

}  // namespace

HostCommandLine parse_host_command_line(const std::vector<std::string>& words,
                                        const std::vector<HostOption>& accepted)
{
    HostCommandLine line;
    if (words.size() == 1 && words[0] == "-h")
        line.action = HostCommandLine::Action::help;
    if (words.size() == 1 && words[0] == "-V")
        line.action = HostCommandLine::Action::version;
    if (line.action != HostCommandLine::Action::run)
        return line;

    std::size_t first_dos_word = 0;
    for (; first_dos_word < words.size(); ++first_dos_word) {
        const std::string& word = words[first_dos_word];
        if (word == kEndOfOptions) {
            ++first_dos_word;
            break;
        }
        if (!is_host_option_word(word))
            break;
        if (word == kHelpOption) {
            line.action = HostCommandLine::Action::help;
            return line;
        }
        if (word == kVersionOption) {
            line.action = HostCommandLine::Action::version;
            return line;
        }
        const bool known = std::any_of(accepted.begin(), accepted.end(),
                                       [&](const HostOption& option) { return option.name == word; });
        if (!known) {
            line.action = HostCommandLine::Action::refuse;
            line.error = "unknown host option " + word + " (" + kHelpOption + " lists them)";
            return line;
        }
        line.given.insert(word);
    }
    line.dos_words.assign(words.begin() + static_cast<std::ptrdiff_t>(first_dos_word), words.end());
    return line;
}

}  // namespace run
