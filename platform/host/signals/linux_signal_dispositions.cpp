#include "platform/host/signals/signal_dispositions.h"

#include <signal.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "platform/host/signals/linux_signal_table.h"

namespace host {

namespace {

constexpr std::array kEndingSignals{SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE, SIGALRM, SIGVTALRM, SIGPROF,
                                    SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR,  SIGSTKFLT};
constexpr std::array kFatalSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};
constexpr std::array kStopSignals{SIGTSTP, SIGTTIN, SIGTTOU};
constexpr std::size_t kAltStackBytes = 64 * 1024;

// What the process has asked of a signal.
enum class Asked : std::uint8_t { nothing, interrupts, end_requests, ignored, stops, resizes };

std::mutex g_mutex;  // between threads that ask
std::array<Asked, NSIG> g_asked{};
std::array<bool, NSIG> g_ignored_at_start{};
// An ending signal that something of the process handled before the
// platform came (a test harness, a fuzzer's timer) keeps that handler
// where nothing is asked of it.
std::array<bool, NSIG> g_handled_at_start{};
std::array<struct sigaction, NSIG> g_found_at_start{};
alignas(16) char g_alt_stack[kAltStackBytes];

std::atomic<InterruptAction> g_interrupt_action{nullptr};
// The first end request that came and is not yet handed out; the handler
// only stores it.
std::atomic<int> g_end_request{0};
std::atomic<unsigned> g_resizes{0};
std::atomic<bool> g_resizes_counted{false};
static_assert(std::atomic<InterruptAction>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

// The real-time signals are numbered at run time (the C library keeps the
// first few for itself), so they are a range rather than a list.
bool is_ending_signal(int signal_number)
{
    for (int s : kEndingSignals)
        if (s == signal_number)
            return true;
    return signal_number >= SIGRTMIN && signal_number <= SIGRTMAX;
}

bool is_fatal_signal(int signal_number)
{
    for (int s : kFatalSignals)
        if (s == signal_number)
            return true;
    return false;
}

// The kernel marks a signal that it sends for a key typed at a terminal.
void on_interrupt(int, siginfo_t* info, void*)
{
    if (const InterruptAction action = g_interrupt_action.load())
        action(info != nullptr && info->si_code == SI_KERNEL);
}

// A later one waits behind it: the run ends by the first, as it would where
// no request is taken.
void on_end_request(int signal_number)
{
    int none = 0;
    g_end_request.compare_exchange_strong(none, signal_number);
}

void on_resize(int) { g_resizes.fetch_add(1); }

// A signal's action follows only from what has been asked of it and from
// whether it was ignored at the start.
struct sigaction action_for(int signal_number)
{
    struct sigaction action {};
    action.sa_mask = signal_table::held_while_handling();
    action.sa_flags = SA_RESTART;
    const bool ignored_at_start = g_ignored_at_start[static_cast<std::size_t>(signal_number)];
    switch (g_asked[static_cast<std::size_t>(signal_number)]) {
    case Asked::interrupts:
        action.sa_sigaction = on_interrupt;
        action.sa_flags |= SA_SIGINFO;
        return action;
    case Asked::end_requests: action.sa_handler = on_end_request; return action;
    case Asked::ignored: action.sa_handler = SIG_IGN; return action;
    case Asked::resizes: action.sa_handler = on_resize; return action;
    case Asked::stops:
        if (signal_number == SIGCONT)
            action.sa_handler = signal_table::on_continue_signal;
        else
            action.sa_handler = ignored_at_start ? SIG_IGN : signal_table::on_stop_signal;
        return action;
    case Asked::nothing: break;
    }
    if (is_ending_signal(signal_number) && g_handled_at_start[static_cast<std::size_t>(signal_number)])
        return g_found_at_start[static_cast<std::size_t>(signal_number)];
    if (is_fatal_signal(signal_number) || (is_ending_signal(signal_number) && !ignored_at_start)) {
        action.sa_sigaction = signal_table::on_ending_signal;
        action.sa_flags |= SA_SIGINFO | SA_ONSTACK;
        return action;
    }
    action.sa_handler = ignored_at_start ? SIG_IGN : SIG_DFL;
    return action;
}

void apply(int signal_number)
{
    const struct sigaction action = action_for(signal_number);
    sigaction(signal_number, &action, nullptr);
}

void install_all()
{
    for (int s = 1; s < NSIG; ++s) {
        struct sigaction found {};
        const bool known = sigaction(s, nullptr, &found) == 0;
        const bool plain = (found.sa_flags & SA_SIGINFO) == 0;
        g_ignored_at_start[static_cast<std::size_t>(s)] = known && plain && found.sa_handler == SIG_IGN;
        g_handled_at_start[static_cast<std::size_t>(s)] =
            known && (plain ? found.sa_handler != SIG_IGN && found.sa_handler != SIG_DFL : found.sa_sigaction != nullptr);
        g_found_at_start[static_cast<std::size_t>(s)] = found;
    }
    // A fault from a stack overflow still has a stack to run its handler on.
    stack_t current {};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
        stack_t alternate {};
        alternate.ss_sp = g_alt_stack;
        alternate.ss_size = sizeof g_alt_stack;
        sigaltstack(&alternate, nullptr);
    }
    for (int s : kFatalSignals)
        apply(s);
    for (int s : kEndingSignals)
        apply(s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
        apply(s);
    std::atexit(signal_table::run_emergency_actions_at_exit);
}

void ask(int signal_number, Asked what)
{
    signal_table::ensure_installed();
    const std::lock_guard lock(g_mutex);
    g_asked[static_cast<std::size_t>(signal_number)] = what;
    apply(signal_number);
}

}  // namespace

namespace signal_table {

void ensure_installed()
{
    static std::once_flag installed;
    std::call_once(installed, install_all);
}

void take_stops()
{
    for (int s : kStopSignals)
        ask(s, Asked::stops);
    ask(SIGCONT, Asked::stops);
}

sigset_t held_while_handling()
{
    sigset_t held;
    sigemptyset(&held);
    for (int s : kEndingSignals)
        sigaddset(&held, s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
        sigaddset(&held, s);
    for (int s : kStopSignals)
        sigaddset(&held, s);
    return held;
}

}  // namespace signal_table

void take_interrupts(InterruptAction action)
{
    g_interrupt_action.store(action);
    ask(SIGINT, Asked::interrupts);
}

void take_end_requests()
{
    g_end_request.store(0);
    ask(SIGTERM, Asked::end_requests);
    ask(SIGHUP, Asked::end_requests);
}

EndRequest take_end_request()
{
    const int signal_number = g_end_request.exchange(0);
    if (signal_number == 0)
        return {};
    return {signal_number, signal_number == SIGHUP ? "SIGHUP" : "SIGTERM"};
}

void ignore_broken_pipes() { ask(SIGPIPE, Asked::ignored); }

void ignore_file_size_limit() { ask(SIGXFSZ, Asked::ignored); }

void count_resizes()
{
    if (!g_resizes_counted.exchange(true))
        ask(SIGWINCH, Asked::resizes);
}

unsigned resizes() { return g_resizes.load(); }

}  // namespace host
