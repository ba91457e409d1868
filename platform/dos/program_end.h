// How a program ends on this DOS: DOS's terminate call (int 21h AH=4Ch)
// throws a ProgramEnd, which only the program's entry catches. The
// run-time library ends a program the same way, marking the end as one of
// its fatal run-time errors.
#pragma once

namespace dos {

inline constexpr int kBreakExitCode = 255;

// Thrown to end the program; caught only at the program's entry.
struct ProgramEnd {
    int exit_code = 0;
    bool runtime_error = false;
};

// Ends the program with the exit code (int 21h AH=4Ch).
[[noreturn]] void terminate(int exit_code);

}  // namespace dos
