/*
 * Makes a job-control stop orderly: the handler runs the registered actions, lets the signal's
 * default action stop the process, then puts itself back for the next stop. take_stop_signals
 * records the calling thread before the handlers are switched on, because the stop handler
 * compares its own thread with that one.
 */
#include "platform/host/signals/stop_signals.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/host/signals/linux_signal_table.h"
#include "platform/host/time/monotonic_clock.h"

namespace host {

namespace {

constexpr int kSlots = 4;

SignalActionSlots<kSlots> g_actions;
std::atomic<unsigned> g_continues{0};
pthread_t g_first_thread;

void install(int signal_number, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_mask = signal_table::held_while_handling();
    action.sa_flags = SA_RESTART;
    sigaction(signal_number, &action, nullptr);
}

// StopsHeld copies a whole mask bytewise into its array, so a larger sigset_t would overrun it.
static_assert(sizeof(sigset_t) <= kSignalMaskBytes);

}  // namespace

namespace signal_table {

void on_stop_signal(int signal_number)
{
    if (!pthread_equal(pthread_self(), g_first_thread)) {
        pthread_kill(g_first_thread, signal_number);
        return;
    }
    const int saved_errno = errno;
    g_actions.run_each();
    // Stopped by the signal's own default action: raised again, it waits
    // while held back in this handler and stops the process once let
    // through. An orphaned process group is not stopped, and goes on at
    // once.
    const std::int64_t stopped_at = monotonic_ns();
    install(signal_number, SIG_DFL);
    raise(signal_number);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    sigset_t previous;
    // Where the process does stop, it stops inside this call, which returns once it is continued.
    pthread_sigmask(SIG_UNBLOCK, &just_this, &previous);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    install(signal_number, on_stop_signal);
    leave_out_stop(monotonic_ns() - stopped_at);
    // Counted here too, since an orphaned group goes on without a SIGCONT. A stop ended by SIGCONT
    // can add two, so callers should look for a change, not a number of stops.
    g_continues.fetch_add(1);
    errno = saved_errno;
}

void on_continue_signal(int) { g_continues.fetch_add(1); }

}  // namespace signal_table

void take_stop_signals()
{
    g_first_thread = pthread_self();
    signal_table::take_stops();
}

int add_stop_action(EmergencyAction action, void* context)
{
    signal_table::ensure_installed();
    return g_actions.add(action, context);
}

void remove_stop_action(int slot) { g_actions.remove(slot); }

unsigned continues() { return g_continues.load(); }

StopsHeld::StopsHeld()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGTSTP, SIGTTIN, SIGTTOU})
        sigaddset(&set, s);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &set, &previous);
    std::memcpy(m_previous.data(), &previous, sizeof previous);
}

// Puts back the whole earlier mask instead of unblocking the three signals, so an inner holder
// leaves an outer one's hold in place.
StopsHeld::~StopsHeld()
{
    sigset_t previous;
    std::memcpy(&previous, m_previous.data(), sizeof previous);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace host
