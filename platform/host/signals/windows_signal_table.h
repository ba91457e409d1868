// Inside the Windows side of the signals' owner: what its files share.
// windows_signal_dispositions.cpp installs the console's control handler,
// the handler of crashes and the actions at exit, once;
// windows_emergency_actions.cpp keeps and runs the emergency actions.
#pragma once

namespace host::windows_signals {

// Installs every handler the first time; afterwards nothing.
void ensure_installed();

// Runs the emergency actions, once, on the first thread that asks; a later
// thread waits until they have run. From a crash, an ending console event
// or exit().
void run_emergency_actions();

}  // namespace host::windows_signals
