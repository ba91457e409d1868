#include "platform/run/end_requests.h"

#include <signal.h>

#include <atomic>

#include "platform/dos/dos.h"
#include "platform/pc/key_feed.h"

namespace run {

namespace {

// The shells' convention for a process that a signal ended.
constexpr int kSignalExitBase = 128;

constexpr int kTerminationSignals[] = {SIGTERM, SIGHUP};

// The last termination signal that came and is not yet served; the signal
// handler only stores it.
std::atomic<int> g_requested_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void on_termination_signal(int signal_number) { g_requested_signal.store(signal_number); }

const char* signal_name(int signal_number) { return signal_number == SIGHUP ? "SIGHUP" : "SIGTERM"; }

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
    g_requested_signal.store(0);
    struct sigaction action {};
    action.sa_handler = on_termination_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal_number : kTerminationSignals)
        sigaction(signal_number, &action, nullptr);
}

EndRequestEffect EndRequests::effect_now() const { return m_effect ? m_effect() : EndRequestEffect{}; }

void EndRequests::serve_signals()
{
    const int signal_number = g_requested_signal.exchange(0);
    if (signal_number == 0)
        return;
    const EndRequestEffect effect = effect_now();
    if (effect.press_stop_key) {
        pc::request_stop_key();
        return;
    }
    end_program(kSignalExitBase + signal_number, m_program_name + ": ended by " + signal_name(signal_number),
                effect.consequence);
}

void EndRequests::end_keyless_wait()
{
    const std::string reason =
        "The program waits for a key, but no key can come: no key of VPC_KEYS is left and there is no terminal";
    const EndRequestEffect effect = effect_now();
    if (!effect.press_stop_key)
        end_program(kNoKeyExitCode, reason, effect.consequence);
    pc::request_stop_key();
    m_keyless_wait_served = true;
    say(reason, effect.consequence);
}

dos::ProgramEnd EndRequests::outcome(dos::ProgramEnd program_end) const
{
    if (m_keyless_wait_served && !program_end.runtime_error)
        program_end.exit_code = kNoKeyExitCode;
    return program_end;
}

}  // namespace run
