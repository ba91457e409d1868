// Requests from outside a program to end its run: SIGTERM and SIGHUP from
// the host, where the program takes them, and the platform's own end of a
// wait that no key can end. A request is served on the program's thread at
// the machine's next turn, by what the program does at that moment:
//
// - where a stop key ends the work under way in order (a recorder that
//   records), the request presses one and the program ends by itself once
//   that work is complete; requests that come meanwhile wait for it;
// - otherwise the program ends at once through its exit chain, after one
//   line on standard error, with exit code 128 + the signal's number, or 3
//   for a wait that no key can end.
//
// A wait that no key can end which a stop key served says so on standard
// error at once, and the run ends with exit code 3 when the program ends.
// Both lines go through the notice channel.
#pragma once

#include <functional>
#include <string>

#include "platform/dos/program_end.h"
#include "platform/run/notice_channel.h"

namespace run {

// The exit code of a run that waits for a key that can never come.
inline constexpr int kNoKeyExitCode = 3;

// What a request to end means for the program at the moment it is served.
struct EndRequestEffect {
    // A stop key ends the work under way in order (a recording is completed).
    bool press_stop_key = false;
    // What becomes of the program's work, said on standard error after the
    // reason ("the recording had not begun, its file is deleted").
    std::string consequence;
};

class EndRequests {
public:
    using Effect = std::function<EndRequestEffect()>;

    explicit EndRequests(NoticeChannel& notices) : m_notices(notices) {}

    // Asked at every request; without it every request ends the program.
    void set_effect(Effect effect) { m_effect = std::move(effect); }
    // From now on SIGTERM and SIGHUP are requests to end the run, named
    // with the program's name on standard error.
    void take_termination_signals(const std::string& program_name);

    // At every turn of the machine: a signal that has come is served.
    void serve_signals();
    // The platform ends a wait that no key can end.
    void end_keyless_wait();
    // How the run ends once the program has ended as given.
    dos::ProgramEnd outcome(dos::ProgramEnd program_end) const;

private:
    EndRequestEffect effect_now() const;
    void say(const std::string& reason, const std::string& consequence);
    [[noreturn]] void end_program(int exit_code, const std::string& reason, const std::string& consequence);

    NoticeChannel& m_notices;
    Effect m_effect;
    std::string m_program_name;
    bool m_keyless_wait_served = false;
};

}  // namespace run
