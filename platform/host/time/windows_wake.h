// The Windows side of "a wait ends early when a signal comes": Windows runs
// the console's control handler (Ctrl-C, Ctrl-Break, the window closed) on
// a thread of its own, which ends the wait in progress through this, as a
// signal's arrival ends one on Linux.
#pragma once

namespace host {

// Ends the wait in progress with WaitEnd::interrupted, or the next one to
// start where none is in progress. Safe to call from any thread.
void wake_waits();

}  // namespace host
