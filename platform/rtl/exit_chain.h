// The exit chain: clean-up procedures that a program registers, run last
// registered first on every end (normal end, refusal, run-time error,
// break) by the program's entry, after the end has unwound the program.
#pragma once

#include <functional>
#include <vector>

#include "platform/dos/program_end.h"

namespace rtl {

class ExitChain {
public:
    void add(std::function<void()> procedure) { m_procedures.push_back(std::move(procedure)); }

    // Runs every procedure once, newest first. A procedure that ends the
    // program itself (a run-time error in a clean-up) replaces the outcome,
    // and the older procedures still run.
    dos::ProgramEnd run(dos::ProgramEnd outcome);

private:
    std::vector<std::function<void()>> m_procedures;
};

// Registers a clean-up on the exit chain of the program that runs now.
void add_exit_procedure(std::function<void()> procedure);

}  // namespace rtl
