#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/host/signals/signal_dispositions.h"
#include "platform/host/signals/windows_signal_table.h"
#include "platform/host/time/windows_wake.h"

// Windows's counterparts of the signals that the run asks for:
//
// - Ctrl-C and Ctrl-Break (the console's CTRL_C_EVENT and CTRL_BREAK_EVENT)
//   are SIGINT: where interrupts are taken, the action given (typed at the
//   console, since that is the only way they come); otherwise they end the
//   process after the emergency actions, as Windows ends it by default.
// - The console window closed, the user logging off and the machine shutting
//   down are SIGHUP: where end requests are taken, a request that the
//   program serves at its next turn, for which Windows waits about 5 s
//   before it ends the process; otherwise they end it after the emergency
//   actions. Windows has no SIGTERM for a console program.
// - A crash (an exception that nothing handles) runs the emergency actions
//   before the process ends, as a fatal signal does.
// - Writes to a closed pipe come back failed and files have no size limit,
//   so nothing needs ignoring.
// - Windows tells no change of the console's size as a signal: resizes()
//   compares the size of the console's window with the one it saw last,
//   and counts each change it finds.
//
// Windows runs the console's control handler on a thread of its own, so the
// handler only stores what the program's thread acts on, and wakes the
// program's wait (windows_wake.h).

namespace host {

namespace {

// The number and name of the Linux signal that a console's closing stands
// for, so that the program tells and ends the same on both hosts.
constexpr int kHangUpNumber = 1;
constexpr const char* kHangUpName = "SIGHUP";
// How long the handler of a closing console holds the process open for the
// program to end in order; Windows ends it after about 5 s in any case.
constexpr DWORD kClosingGraceMs = 10'000;

std::atomic<InterruptAction> g_interrupt_action{nullptr};
std::atomic<bool> g_end_requests_taken{false};
std::atomic<int> g_end_request{0};
static_assert(std::atomic<InterruptAction>::is_always_lock_free);

// The console's screen, opened by count_resizes (whatever standard output
// leads to), the size it was last seen at and the changes counted.
std::mutex g_size_mutex;
HANDLE g_screen = INVALID_HANDLE_VALUE;
COORD g_last_size{};
unsigned g_resizes = 0;

COORD console_size(HANDLE screen)
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(screen, &info))
        return COORD{};
    return COORD{static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1),
                 static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1)};
}

BOOL WINAPI on_console_event(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        if (const InterruptAction action = g_interrupt_action.load()) {
            action(true);
            wake_waits();
            return TRUE;
        }
        windows_signals::run_emergency_actions();
        return FALSE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        if (g_end_requests_taken.load()) {
            g_end_request.store(kHangUpNumber);
            wake_waits();
            // Returning would end the process at once: the program ends it
            // meanwhile, or Windows does when its time is up.
            Sleep(kClosingGraceMs);
            return TRUE;
        }
        windows_signals::run_emergency_actions();
        return FALSE;
    default: return FALSE;
    }
}

// The process then ends with the exception's code as its exit code, as a
// fatal signal ends it on Linux, rather than waiting in a crash dialog or
// a debugger.
LONG WINAPI on_crash(EXCEPTION_POINTERS*)
{
    windows_signals::run_emergency_actions();
    return EXCEPTION_EXECUTE_HANDLER;
}

void at_exit() { windows_signals::run_emergency_actions(); }

void install_all()
{
    SetConsoleCtrlHandler(on_console_event, TRUE);
    SetUnhandledExceptionFilter(on_crash);
    std::atexit(at_exit);
}

}  // namespace

namespace windows_signals {

void ensure_installed()
{
    static std::once_flag installed;
    std::call_once(installed, install_all);
}

}  // namespace windows_signals

void take_interrupts(InterruptAction action)
{
    windows_signals::ensure_installed();
    g_interrupt_action.store(action);
}

void take_end_requests()
{
    windows_signals::ensure_installed();
    g_end_request.store(0);
    g_end_requests_taken.store(true);
}

EndRequest take_end_request()
{
    if (g_end_request.exchange(0) == 0)
        return {};
    return {kHangUpNumber, kHangUpName};
}

void ignore_broken_pipes() { windows_signals::ensure_installed(); }

void ignore_file_size_limit() { windows_signals::ensure_installed(); }

void count_resizes()
{
    windows_signals::ensure_installed();
    const std::lock_guard lock(g_size_mutex);
    if (g_screen != INVALID_HANDLE_VALUE)
        return;
    g_screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    g_last_size = console_size(g_screen);
}

unsigned resizes()
{
    const std::lock_guard lock(g_size_mutex);
    if (g_screen == INVALID_HANDLE_VALUE)
        return g_resizes;
    const COORD size = console_size(g_screen);
    if (size.X != g_last_size.X || size.Y != g_last_size.Y) {
        g_last_size = size;
        ++g_resizes;
    }
    return g_resizes;
}

}  // namespace host
