// The text of --help: the usage line, what the program does, its own
// arguments and its host options in two columns, and where to read more,
// each description filled into lines of a terminal's 80 columns. On
// Windows, where there is no man, "more" is the text pages beside the
// program, followed by what differs there: drive letters, the break keys
// and the console window's closing.
#pragma once

#include <string>
#include <vector>

#include "platform/host/host_system.h"
#include "platform/run/host_options.h"
#include "platform/run/program.h"

namespace run {

// host_options: those the program takes, --help and --version aside.
std::string help_text(const ProgramOptions& options, const std::vector<HostOption>& host_options,
                      host::HostSystem system = host::kHostSystem);

}  // namespace run
