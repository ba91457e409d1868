// The host's own options: leading words that begin with "--", read before
// the DOS program's command tail is built, so that the program never sees
// them. "--" alone ends them; any other first word leaves the whole command
// line to the program. A whole command line of "-h" or "-V" is "--help" or
// "--version" as a GNU program takes them.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace run {

inline constexpr const char* kHelpOption = "--help";
inline constexpr const char* kVersionOption = "--version";
// Turns the live status line off, for a program that has one.
inline constexpr const char* kQuietOption = "--quiet";

// An option a program takes beyond --help and --version.
struct HostOption {
    std::string name;  // "--wav"
    std::string description;
};

struct HostCommandLine {
    enum class Action { run, help, version, refuse } action = Action::run;
    std::set<std::string> given;         // the program's own host options
    std::vector<std::string> dos_words;  // what makes the command tail
    std::string error;                   // one line, for refuse
};

HostCommandLine parse_host_command_line(const std::vector<std::string>& words,
                                        const std::vector<HostOption>& accepted);

}  // namespace run
