// The program's console: texts to standard output, and the one way every
// failure ends.
#pragma once

#include <cstdint>
#include <string_view>

namespace zinto {

inline constexpr std::string_view kUsageMessage =
    "Usage:  ZINTO <input file> <output file>\r\n- see docs for details.\r\n";
inline constexpr std::string_view kOpenInputMessage = "Error opening input file.\r\n";
inline constexpr std::string_view kCreateOutputMessage = "Unable to create output file.\r\n";
inline constexpr std::string_view kReadErrorMessage = "Error reading input .wav file.\r\n";
inline constexpr std::string_view kWriteErrorMessage = "Error writing output .wav file.\r\n";
inline constexpr std::string_view kInvalidInputMessage = "Input .wav file invalid or unsupported type.\r\n";

// Standard output may be a full disk or a closed pipe; there is no one to
// tell about that, so the text is simply lost and the program goes on.
void write_text(std::string_view text);
void write_char(char c);
// Decimal digits, no sign, no leading zeros, at least one digit.
void print_decimal(std::uint32_t value);

// Writes the message, hands it to the host as a failure and ends the
// program with exit code 1. The system
// closes both files; an output already created stays as far as written.
[[noreturn]] void fatal(std::string_view message);

// As fatal, for a refusal of one file with the reason that the message
// leaves out: the host hears "FILE: MESSAGE (REASON)" as the failure; where
// it shows no failures, the reason comes as a hint on the file instead.
[[noreturn]] void refuse_file(std::string_view message, std::string_view file, std::string_view reason);
// As fatal, for a file that DOS could not open or create, with the host's
// reason for it as DOS's last call keeps it (not as a hint where the
// program has hinted at it itself).
[[noreturn]] void refuse_host_file(std::string_view message, std::string_view file, bool hinted = false);

}  // namespace zinto
