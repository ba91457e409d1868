// The recorder's main sequence: refuse without a DAC, make Ctrl-Break,
// Ctrl-C and critical errors harmless, read the options, settle the rate,
// reserve the buffers, record and report the outcome.
#pragma once

#include <string_view>

#include "murlek/recording_loop.h"

namespace murlek {

// The message for an outcome of a recording; every one but a complete
// recording goes to the host as a failure too.
void print_result(RecordResult result, std::string_view output_name);

void program_main(std::string_view command_tail);

}  // namespace murlek
