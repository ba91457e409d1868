#include "murlek/argument_hints.h"

#include "murlek/options.h"
#include "platform/dos/dos.h"
#include "platform/rtl/host_notes.h"

namespace murlek {

namespace {

// A switch that a user more likely meant as an absolute host path.
bool names_a_path(const std::string& argument)
{
    // The search starts past the leading slash: /home/a.wav matches at its second slash, while
    // /tmp counts only if it exists.
    return argument.find('/', 1) != std::string::npos || dos::exists(argument);
}

// Why a switch is ignored on its own, or null for one that counts.
const char* ignored_because(SwitchReading::Meaning meaning)
{
    using Meaning = SwitchReading::Meaning;
    switch (meaning) {
    case Meaning::unknown_letter: return "{} is ignored: the switches are /S, /T, /N and a rate /nnnn";
    case Meaning::too_short: return "{} is ignored: a rate switch has at least three digits (/875 to /65535)";
    case Meaning::not_a_number:
        return "{} is ignored: a rate is a whole number, in decimal or as $ and hexadecimal digits";
    case Meaning::rate_out_of_range: return "{} is ignored: a rate lies from 875 to 65535";
    case Meaning::machine_s:
    case Meaning::machine_t:
    case Meaning::no_adjustment:
    case Meaning::rate: break;
    }
    return nullptr;
}

// A word that a Linux user means as a host option, given after the
// program's own arguments.
bool is_late_host_option(const std::string& word) { return word.size() > 2 && word.compare(0, 2, "--") == 0; }

// The name keeps no ".wav" because its only dot stands before its last
// folder separator ("./take", "../takes/take"); a name that ends in a
// separator names no file at all.
bool dot_only_in_folder(const std::string& name)
{
    const std::size_t last_separator = name.find_last_of("/\\");
    return last_separator != std::string::npos && last_separator + 1 < name.size() &&
           name.find('.') < last_separator && name.find('.', last_separator) == std::string::npos;
}

}  // namespace

void hint_misread_arguments(const std::vector<std::string>& arguments)
{
    const std::size_t file_index = file_argument_index(arguments);
    bool rate_taken = false;
    for (std::size_t i = 0; i < file_index; ++i) {
        const std::string& word = arguments[i];
        const SwitchReading reading = read_switch(word);
        const bool later_rate = reading.meaning == SwitchReading::Meaning::rate && rate_taken;
        rate_taken = rate_taken || reading.meaning == SwitchReading::Meaning::rate;
        if (names_a_path(word))
            rtl::hint("{} is read as a switch, since it begins with /: write C:{} for that path, or a relative path",
                      word);
        else if (later_rate)
            rtl::hint("{} is ignored: only the first rate switch counts", word);
        else if (const char* reason = ignored_because(reading.meaning))
            rtl::hint(reason, word);
    }
    if (file_index == arguments.size())
        return;
    const std::string& file = arguments[file_index];
    if (file == "-")
        rtl::hint("{} is a file name, and .wav is added: the recording goes to -.wav; these programs do not read or "
                  "write standard streams as files",
                  file);
    else if (is_late_host_option(file))
        rtl::hint("host options go before the program's arguments: {} is taken as the file name", file);
    else if (file.front() == '-')
        rtl::hint("{} is taken as the file name: a switch begins with /, not -", file);
    else if (dot_only_in_folder(file))
        rtl::hint("{} gets no .wav: a dot before its last / or \\ stops .wav being added, so the recording goes to "
                  "{} (write {}.wav)",
                  file);
    for (std::size_t i = file_index + 1; i < arguments.size(); ++i) {
        if (is_late_host_option(arguments[i]))
            rtl::hint("host options go before the program's arguments: {} is never read", arguments[i]);
        else if (is_switch(arguments[i]))
            rtl::hint("{} is ignored: switches count only before the file name", arguments[i]);
        else
            rtl::hint("{} is never read: the file name is one word, and nothing after it counts", arguments[i]);
    }
}

}  // namespace murlek
