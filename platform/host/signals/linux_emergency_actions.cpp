#include "platform/host/signals/emergency_actions.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "platform/host/signals/linux_signal_table.h"

namespace host {

namespace {

constexpr int kSlots = 8;
// The shells' convention for a process that a signal ended.
constexpr int kSignalExitBase = 128;

SignalActionSlots<kSlots> g_actions;
// The thread that runs the actions (0: none yet), the signal that made it
// (0: exit()), and whether they have all run.
std::atomic<pid_t> g_runner{0};
std::atomic<int> g_first_signal{0};
std::atomic<bool> g_actions_done{false};
static_assert(std::atomic<pid_t>::is_always_lock_free);

// Ends the process as the signal would have by default: raised on this
// thread, where it is held back, then let through.
[[noreturn]] void end_by(int signal_number)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
    raise(signal_number);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    pthread_sigmask(SIG_UNBLOCK, &just_this, nullptr);
    _exit(kSignalExitBase + signal_number);
}

// While another thread runs the actions.
void wait_for_actions()
{
    const timespec a_millisecond{0, 1'000'000};
    while (!g_actions_done.load())
        nanosleep(&a_millisecond, nullptr);
}

// Takes the actions for this thread; false where another has them.
bool take_actions(pid_t self, int signal_number, bool& already_mine)
{
    pid_t none = 0;
    if (g_runner.compare_exchange_strong(none, self)) {
        g_first_signal.store(signal_number);
        return true;
    }
    already_mine = none == self;
    return false;
}

}  // namespace

namespace signal_table {

void on_ending_signal(int signal_number, siginfo_t*, void*)
{
    const pid_t self = gettid();
    bool already_mine = false;
    if (take_actions(self, signal_number, already_mine)) {
        g_actions.run_each_once();
        g_actions_done.store(true);
        end_by(signal_number);
    }
    // A fault inside an action, or a signal after the actions that exit()
    // ran on this thread.
    if (already_mine)
        end_by(signal_number);
    wait_for_actions();
    const int first = g_first_signal.load();
    end_by(first != 0 ? first : signal_number);
}

void run_emergency_actions_at_exit()
{
    const sigset_t held = held_while_handling();
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &held, &previous);
    bool already_mine = false;
    if (!take_actions(gettid(), 0, already_mine)) {
        // A signal's handler runs them, and then ends the process by it.
        wait_for_actions();
        const timespec a_second{1, 0};
        while (true)
            nanosleep(&a_second, nullptr);
    }
    g_actions.run_each_once();
    g_actions_done.store(true);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace signal_table

int add_emergency_action(EmergencyAction action, void* context)
{
    signal_table::ensure_installed();
    return g_actions.add(action, context);
}

void remove_emergency_action(int slot) { g_actions.remove(slot); }

}  // namespace host
