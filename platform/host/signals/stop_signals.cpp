/*
 * Carries out job-control stops on one thread: a stop signal runs the registered actions, stops
 * the process by default, then reports the span it stood still to the callback given to
 * take_stop_signals. That call stores the thread and the callback before it installs the handlers
 * that read them. The stop and SIGCONT handlers both raise the count behind continues().
 */
#include "platform/host/signals/stop_signals.h"

#include <pthread.h>
#include <time.h>

#include <array>
#include <atomic>
#include <cerrno>

namespace host {

namespace {

constexpr int kSlots = 4;
constexpr std::array kStopSignals{SIGTSTP, SIGTTIN, SIGTTOU};

SignalActionSlots<kSlots> g_actions;
std::atomic<StoodStill> g_stood_still{nullptr};
std::atomic<unsigned> g_continues{0};
pthread_t g_first_thread;

std::int64_t monotonic_ns()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The seconds are widened before the multiplication, so it is done in 64 bits: 2 s and 5 ns
    // give 2'000'000'005.
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

sigset_t stop_signal_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : kStopSignals)
        sigaddset(&set, s);
    return set;
}

void on_stop_signal(int signal_number);

void install(int signal_number, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // All three are held back during the stop handler, so a SIGTTOU cannot start it again inside a
    // SIGTSTP.
    if (handler == on_stop_signal)
        action.sa_mask = stop_signal_set();
    action.sa_flags = SA_RESTART;
    sigaction(signal_number, &action, nullptr);
}

void on_stop_signal(int signal_number)
{
    if (!pthread_equal(pthread_self(), g_first_thread)) {
        pthread_kill(g_first_thread, signal_number);
        return;
    }
    const int saved_errno = errno;
    g_actions.run_each();
    // Stopped by the signal's own default action: raised again, it waits
    // while blocked in this handler and stops the process once let through.
    // An orphaned process group is not stopped, and goes on at once.
    const std::int64_t stopped_at = monotonic_ns();
    // The default must be in place before the signal is let through, or this handler would be
    // entered again instead of the process stopping.
    install(signal_number, SIG_DFL);
    raise(signal_number);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    sigset_t previous;
    pthread_sigmask(SIG_UNBLOCK, &just_this, &previous);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    install(signal_number, on_stop_signal);
    if (const StoodStill stood_still = g_stood_still.load())
        stood_still(monotonic_ns() - stopped_at);
    g_continues.fetch_add(1);
    errno = saved_errno;
}

void on_continue_signal(int) { g_continues.fetch_add(1); }

}  // namespace

void take_stop_signals(StoodStill stood_still)
{
    g_first_thread = pthread_self();
    g_stood_still.store(stood_still);
    for (int s : kStopSignals) {
        struct sigaction previous {};
        // Given no new action, sigaction only reads the present one.
        if (sigaction(s, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN)
            install(s, on_stop_signal);
    }
    install(SIGCONT, on_continue_signal);
}

int add_stop_action(EmergencyAction action, void* context) { return g_actions.add(action, context); }

void remove_stop_action(int slot) { g_actions.remove(slot); }

unsigned continues() { return g_continues.load(); }

StopsHeld::StopsHeld()
{
    const sigset_t set = stop_signal_set();
    pthread_sigmask(SIG_BLOCK, &set, &m_previous);
}

// A stop signal that came meanwhile is delivered here, unless the earlier mask blocked it too.
StopsHeld::~StopsHeld() { pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }

}  // namespace host
