// How a program ends: one exit chain of clean-up procedures, run last
// registered first on every end (normal end, refusal, run-time error,
// break), and the run-time error path.
#pragma once

#include <functional>
#include <vector>

namespace dos {

// Thrown to end the program; caught only at the program's entry.
struct ProgramEnd {
    int exit_code = 0;
    bool runtime_error = false;
};

class ExitChain {
public:
    void add(std::function<void()> procedure) { m_procedures.push_back(std::move(procedure)); }

    // Runs every procedure once, newest first. A procedure that ends the
    // program itself (a run-time error in a clean-up) replaces the outcome,
    // and the older procedures still run.
    ProgramEnd run(ProgramEnd outcome);

private:
    std::vector<std::function<void()>> m_procedures;
};

}  // namespace dos
