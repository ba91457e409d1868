// The one way in which the converter stops on a fatal problem.
#pragma once

#include <string_view>

namespace veltron {

// Writes the first text as a line and the second, when not empty, as a
// second line, then ends the program with exit code 0 (after its clean-up);
// the host hears of it as a failure.
[[noreturn]] void error_stop(std::string_view first, std::string_view second);
// The same for a file that DOS could not open or create: the host hears of
// it with the file's name and the host's reason.
[[noreturn]] void error_stop_on_file(std::string_view file, std::string_view first, std::string_view second);

// The stop after any failed write to a .sam or .not file.
inline constexpr std::string_view kWriteErrorMessage = "Error writing output file - halting.";

}  // namespace veltron
