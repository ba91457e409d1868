// How a program ends: one exit chain of clean-up procedures, run last
// registered first on every end (normal end, refusal, run-time error,
// break), and the run-time error path; and what a program tells the host
// that runs it about how it read its command line and how it ended.
#pragma once

#include <functional>
#include <string>
#include <string_view>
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

// Notes from a program to the host that runs it, beyond its output and its
// exit code, each one line without a line end: a hint on a word of its
// command line that it read otherwise than a user may have meant, and the
// message of each refusal or error it met, whether it ends on it or goes
// on. The host shows them as its own notices, when and where it chooses;
// they change nothing that the program writes, and with no one listening
// they go nowhere.
class HostNotes {
public:
    enum class Kind { hint, failure };
    using Listener = std::function<void(Kind kind, const std::string& line)>;

    void listen(Listener listener) { m_listener = std::move(listener); }
    void hand(Kind kind, const std::string& line) const
    {
        if (m_listener)
            m_listener(kind, line);
    }

private:
    Listener m_listener;
};

// A message as a program wrote it, lines ended by CR LF, as one line: each
// line without its surrounding blanks, the lines that hold more than
// blanks joined by one blank.
std::string message_line(std::string_view message);

}  // namespace dos
