/*
 * Serves requests to end a run, either by a stop key that lets the program finish or at once
 * through dos::terminate. Both kinds of request ask effect_now() when they are served, so the
 * choice follows what the program is doing then. A keyless wait served by a stop key sets a flag,
 * which outcome() turns into the exit code after the program has ended.
 */
#include "platform/run/end_requests.h"

#include "platform/dos/dos.h"
#include "platform/host/signals/signal_dispositions.h"
#include "platform/pc/key_feed.h"

namespace run {

namespace {

// The shells' convention for a process that a signal ended.
constexpr int kSignalExitBase = 128;

}  // namespace

void EndRequests::say(const std::string& reason, const std::string& consequence)
{
    m_notices.say(reason + (consequence.empty() ? "" : "; " + consequence) + ".");
}

void EndRequests::end_program(int exit_code, const std::string& reason, const std::string& consequence)
{
    say(reason, consequence);
    dos::terminate(exit_code);
}

void EndRequests::take_termination_signals(const std::string& program_name)
{
    m_program_name = program_name;
    host::take_end_requests();
}

EndRequestEffect EndRequests::effect_now() const { return m_effect ? m_effect() : EndRequestEffect{}; }

void EndRequests::serve_signals()
{
    const host::EndRequest request = host::take_end_request();
    if (!request)
        return;
    const EndRequestEffect effect = effect_now();
    if (effect.press_stop_key) {
        pc::request_stop_key();
        return;
    }
    // SIGTERM, signal 15, gives exit code 143.
    end_program(kSignalExitBase + request.signal_number, m_program_name + ": ended by " + request.name,
                effect.consequence);
}

void EndRequests::end_keyless_wait()
{
    const std::string reason =
        "The program waits for a key, but no key can come: no key of VPC_KEYS is left and there is no terminal";
    const EndRequestEffect effect = effect_now();
    // end_program does not return, so the steps below run only where a stop key serves the wait.
    if (!effect.press_stop_key)
        end_program(kNoKeyExitCode, reason, effect.consequence);
    pc::request_stop_key();
    m_keyless_wait_served = true;
    say(reason, effect.consequence);
}

dos::ProgramEnd EndRequests::outcome(dos::ProgramEnd program_end) const
{
    // A run-time error keeps its own exit code; another end, even one with code 0, becomes 3.
    if (m_keyless_wait_served && !program_end.runtime_error)
        program_end.exit_code = kNoKeyExitCode;
    return program_end;
}

}  // namespace run
