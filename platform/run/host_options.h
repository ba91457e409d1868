// The host's own options: leading words that begin with "--", read before
// the DOS program's command tail is built, so that the program never sees
// them. An option is a plain switch ("--wav") or takes a value written
// "--name=value" ("--duration=30"). "--" alone ends them; any other first
// word leaves the whole command line to the program. A whole command line
// of "-h" or "-V" is "--help" or "--version" as a GNU program takes them.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace run {

inline constexpr const char* kHelpOption = "--help";
inline constexpr const char* kVersionOption = "--version";
// Turns the host's hints off, and the live status line of a program that
// has one.
inline constexpr const char* kQuietOption = "--quiet";
// A refusal or an error message of the program gives exit code 1 and one
// line on standard error.
inline constexpr const char* kStrictOption = "--strict";

// An option a program takes beyond --help and --version.
struct HostOption {
    std::string name;  // "--wav"
    std::string description;
    // For an option that takes a value: what the value stands for in the
    // help ("SECONDS"), the forms it takes for the refusal ("0.1 to 86400"),
    // and the test of a value. A plain switch leaves all three empty.
    std::string value_name = {};
    std::string value_forms = {};
    std::function<bool(const std::string& value)> accepts_value = {};

    bool takes_value() const { return !value_name.empty(); }
};

// The program's own host options that were given, each with its value
// (empty for a plain switch); where one is given twice, the last value holds.
using GivenHostOptions = std::map<std::string, std::string>;

struct HostCommandLine {
    enum class Action { run, help, version, refuse } action = Action::run;
    GivenHostOptions given;
    std::vector<std::string> dos_words;  // what makes the command tail
    std::string error;                   // one line, for refuse
};

HostCommandLine parse_host_command_line(const std::vector<std::string>& words,
                                        const std::vector<HostOption>& accepted);

}  // namespace run
