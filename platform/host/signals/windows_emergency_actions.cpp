#include <windows.h>

#include <atomic>

#include "platform/host/signals/emergency_actions.h"
#include "platform/host/signals/windows_signal_table.h"

namespace host {

namespace {

constexpr int kSlots = 8;

SignalActionSlots<kSlots> g_actions;
// The thread that runs the actions (0: none yet), and whether they have all
// run.
std::atomic<DWORD> g_runner{0};
std::atomic<bool> g_actions_done{false};

}  // namespace

namespace windows_signals {

void run_emergency_actions()
{
    DWORD none = 0;
    const DWORD self = GetCurrentThreadId();
    if (g_runner.compare_exchange_strong(none, self)) {
        g_actions.run_each_once();
        g_actions_done.store(true);
        return;
    }
    // A crash inside an action comes back to its own thread: the rest is
    // given up rather than waited for.
    if (none == self)
        return;
    while (!g_actions_done.load())
        Sleep(1);
}

}  // namespace windows_signals

int add_emergency_action(EmergencyAction action, void* context)
{
    windows_signals::ensure_installed();
    return g_actions.add(action, context);
}

void remove_emergency_action(int slot) { g_actions.remove(slot); }

}  // namespace host
