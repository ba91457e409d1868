#include "platform/host/signals/emergency_actions.h"

#include <signal.h>

#include <array>
#include <cstdlib>
#include <mutex>

namespace host {

namespace {

constexpr int kSlots = 8;
constexpr std::array kEndingSignals{SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE, SIGALRM, SIGVTALRM, SIGPROF,
                                    SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR,  SIGSTKFLT};
constexpr std::array kFatalSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};
constexpr std::size_t kAltStackBytes = 64 * 1024;

SignalActionSlots<kSlots> g_actions;
struct sigaction g_previous[NSIG];
alignas(16) char g_alt_stack[kAltStackBytes];

// Each action runs once, even if a signal comes in while exit() runs them.
void run_actions() { g_actions.run_each_once(); }

// The real-time signals are numbered at run time (the C library keeps the
// first few for itself), so they are a range rather than a list.
bool is_ending_signal(int signal_number)
{
    for (int s : kEndingSignals)
        if (s == signal_number)
            return true;
    return signal_number >= SIGRTMIN && signal_number <= SIGRTMAX;
}

void on_signal(int signal_number, siginfo_t* info, void* context)
{
    const struct sigaction& previous = g_previous[signal_number];
    const bool has_handler = (previous.sa_flags & SA_SIGINFO) != 0
                                 ? previous.sa_sigaction != nullptr
                                 : previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN;
    if (is_ending_signal(signal_number) && has_handler) {
        if ((previous.sa_flags & SA_SIGINFO) != 0)
            previous.sa_sigaction(signal_number, info, context);
        else
            previous.sa_handler(signal_number);
        return;
    }
    if (is_ending_signal(signal_number) && previous.sa_handler == SIG_IGN)
        return;
    run_actions();
    // Ends the process as the signal would have: it is blocked while this
    // handler runs and arrives, with the default action, when it returns (a
    // fault repeats its instruction).
    signal(signal_number, SIG_DFL);
    raise(signal_number);
}

void install_handlers()
{
    stack_t current {};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
        stack_t alternate {};
        alternate.ss_sp = g_alt_stack;
        alternate.ss_size = sizeof g_alt_stack;
        sigaltstack(&alternate, nullptr);
    }
    struct sigaction action {};
    action.sa_sigaction = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
    for (int s : kEndingSignals)
        sigaction(s, &action, &g_previous[s]);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
        sigaction(s, &action, &g_previous[s]);
    for (int s : kFatalSignals)
        sigaction(s, &action, &g_previous[s]);
    std::atexit(run_actions);
}

}  // namespace

int add_emergency_action(EmergencyAction action, void* context)
{
    static std::once_flag installed;
    std::call_once(installed, install_handlers);
    return g_actions.add(action, context);
}

void remove_emergency_action(int slot) { g_actions.remove(slot); }

}  // namespace host
