// The fatal error path of the programs' run-time library: the program's
// clean-up runs, "Runtime error NNN" goes to standard error and NNN is the
// exit code. The numbers are DOS's error numbers (with 150 plus the code
// of a critical error, as the DOS layer returns them) and the library's
// own below.
#pragma once

namespace rtl {

// A disk write, or a write to standard output, stored fewer bytes than asked.
inline constexpr int kRuntimeDiskWriteError = 101;
// A memory request that the program did not test first could not be met.
inline constexpr int kRuntimeHeapOverflow = 203;

[[noreturn]] void runtime_error(int number);

}  // namespace rtl
