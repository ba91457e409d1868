/*
 * Splits a command line into the host's options and the words left for the DOS program. The
 * leading words are read in order, and the first help, version or faulty option decides the action
 * at once. In those cases dos_words stays empty, though given may already hold options read
 * earlier.
 */
#include "platform/run/host_options.h"

#include <algorithm>

#include "facts/shown_text.h"

namespace run {

namespace {

constexpr const char* kEndOfOptions = "--";

// The size test keeps a bare "--", which ends the options, from counting as one.
bool is_host_option_word(const std::string& word) { return word.size() > 2 && word.compare(0, 2, "--") == 0; }

// The refusal of one option word, or "" where the word is an accepted
// option written as it must be.
std::string option_word_error(const HostOption* option, const std::string& word, const std::string& name,
                              const std::string* value)
{
    // The null test comes first because the later ones read the option. A null value means that no
    // "=" was written; "--name=" has an empty value, which goes on to accepts_value.
    if (option == nullptr)
        return "unknown host option " + facts::shown_text(name) + " (" + kHelpOption + " lists them)";
    if (!option->takes_value() && value != nullptr)
        return "host option " + name + " takes no value: " + facts::shown_text(word);
    if (option->takes_value() && value == nullptr)
        return "host option " + name + " needs a value: " + name + "=" + option->value_name;
    if (option->takes_value() && !option->accepts_value(*value))
        return "bad value for " + name + ": \"" + facts::shown_text(*value) + "\" (accepted: " +
               option->value_forms + ")";
    return "";
}

}  // namespace

HostCommandLine parse_host_command_line(const std::vector<std::string>& words,
                                        const std::vector<HostOption>& accepted)
{
    HostCommandLine line;
    // Only as the whole command line: "-h" beside other words belongs to the DOS program.
    if (words.size() == 1 && words[0] == "-h")
        line.action = HostCommandLine::Action::help;
    if (words.size() == 1 && words[0] == "-V")
        line.action = HostCommandLine::Action::version;
    if (line.action != HostCommandLine::Action::run)
        return line;

    std::size_t first_dos_word = 0;
    for (; first_dos_word < words.size(); ++first_dos_word) {
        const std::string& word = words[first_dos_word];
        // The "--" itself is dropped, and what follows goes to the program even where it looks
        // like a host option.
        if (word == kEndOfOptions) {
            ++first_dos_word;
            break;
        }
        if (!is_host_option_word(word))
            break;
        // Help asked for here wins over a bad option after it, but not over one before it, which
        // has already been refused.
        if (word == kHelpOption) {
            line.action = HostCommandLine::Action::help;
            return line;
        }
        if (word == kVersionOption) {
            line.action = HostCommandLine::Action::version;
            return line;
        }
        // Split at the first "=", so a value may contain others. "--duration=30" has it at 10,
        // giving the name "--duration" and the value "30"; without one, npos makes the whole word
        // the name.
        const std::size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : word.substr(equals + 1);
        const auto found = std::find_if(accepted.begin(), accepted.end(),
                                        [&](const HostOption& option) { return option.name == name; });
        const HostOption* option = found == accepted.end() ? nullptr : &*found;
        const std::string error =
            option_word_error(option, word, name, equals == std::string::npos ? nullptr : &value);
        if (!error.empty()) {
            line.action = HostCommandLine::Action::refuse;
            line.error = error;
            return line;
        }
        line.given[name] = value;
    }
    // When the options use up all the words, the index equals their count and dos_words is empty.
    line.dos_words.assign(words.begin() + static_cast<std::ptrdiff_t>(first_dos_word), words.end());
    return line;
}

}  // namespace run
