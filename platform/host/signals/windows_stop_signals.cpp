#include "platform/host/signals/stop_signals.h"

// Windows has no job control: nothing stops a console program from outside
// and lets it go on later, so no stop ever comes. The stop actions are kept
// as on Linux and never run, and the process is never continued.

namespace host {

namespace {

constexpr int kSlots = 4;

SignalActionSlots<kSlots> g_actions;

}  // namespace

void take_stop_signals() {}

int add_stop_action(EmergencyAction action, void* context) { return g_actions.add(action, context); }

void remove_stop_action(int slot) { g_actions.remove(slot); }

unsigned continues() { return 0; }

StopsHeld::StopsHeld() = default;

StopsHeld::~StopsHeld() = default;

}  // namespace host
