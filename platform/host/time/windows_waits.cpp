#include <io.h>
#include <windows.h>

#include <algorithm>
#include <array>

#include "platform/host/terminal/windows_typed_keys.h"
#include "platform/host/time/monotonic_clock.h"
#include "platform/host/time/waits.h"
#include "platform/host/time/windows_wake.h"

namespace host {

namespace {

constexpr std::int64_t kNanosecondsPerMillisecond = 1'000'000;
constexpr std::int64_t kLongestWaitNs = 60'000 * kNanosecondsPerMillisecond;
// A pipe has nothing to wait on for its input, so its wait looks this often.
constexpr DWORD kPipeLookMs = 10;

// What waiting for input means for what stands behind a descriptor.
enum class InputKind {
    always_ready,  // a disk file or a device such as NUL
    console,       // the console's input: its handle is signalled by any event
    pipe,          // a pipe, looked at again and again
    none,          // no descriptor
};

// The event that wake_waits sets; auto-reset, so that one wake ends one wait.
HANDLE wake_event()
{
    static const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    return event;
}

InputKind kind_of(HANDLE handle)
{
    switch (GetFileType(handle)) {
    case FILE_TYPE_CHAR: {
        DWORD mode = 0;
        return GetConsoleMode(handle, &mode) ? InputKind::console : InputKind::always_ready;
    }
    case FILE_TYPE_PIPE: return InputKind::pipe;
    default: return InputKind::always_ready;
    }
}

// Whether the console has a typed key to read (windows_typed_keys.h). A
// console input handle is signalled by every event (a key let go, a Shift
// alone, the mouse, focus, the window resized), of which a read takes only
// typed keys and waits on for the rest: those are taken away here, so that
// a wait ends only when a read would not wait.
bool console_has_key(HANDLE console)
{
    std::array<INPUT_RECORD, 64> records{};
    for (;;) {
        DWORD count = 0;
        if (!PeekConsoleInputW(console, records.data(), static_cast<DWORD>(records.size()), &count) || count == 0)
            return false;
        for (DWORD i = 0; i < count; ++i) {
            const INPUT_RECORD& record = records[i];
            if (record.EventType == KEY_EVENT && types_characters(record.Event.KeyEvent)) {
                // Only what stands before the first typed key goes.
                if (i > 0) {
                    DWORD taken = 0;
                    ReadConsoleInputW(console, records.data(), i, &taken);
                }
                return true;
            }
        }
        DWORD taken = 0;
        ReadConsoleInputW(console, records.data(), count, &taken);
    }
}

// Whether a pipe has bytes to read or has ended (a read then says so).
bool pipe_ready(HANDLE pipe)
{
    DWORD available = 0;
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr))
        return true;
    return available > 0;
}

// Waits for input on handle (of kind), for a wake, or for timeout_ns of the
// monotonic clock (kNoEnd: no limit; at most a minute otherwise). Times are
// rounded up to whole milliseconds, so that a wait never ends just before
// its time.
WaitEnd wait_on(HANDLE handle, InputKind kind, std::int64_t timeout_ns)
{
    if (kind == InputKind::always_ready)
        return WaitEnd::ready;
    const bool endless = timeout_ns == kNoEnd;
    const std::int64_t deadline = endless ? kNoEnd : monotonic_ns() + std::min(timeout_ns, kLongestWaitNs);
    for (;;) {
        if ((kind == InputKind::console && console_has_key(handle)) || (kind == InputKind::pipe && pipe_ready(handle)))
            return WaitEnd::ready;
        DWORD wait_ms = INFINITE;
        if (!endless) {
            const std::int64_t left = deadline - monotonic_ns();
            if (left <= 0)
                return WaitEnd::timed_out;
            wait_ms = static_cast<DWORD>((left + kNanosecondsPerMillisecond - 1) / kNanosecondsPerMillisecond);
        }
        if (kind == InputKind::pipe)
            wait_ms = std::min(wait_ms, kPipeLookMs);
        std::array<HANDLE, 2> handles{wake_event(), handle};
        const DWORD count = kind == InputKind::console ? 2 : 1;
        const DWORD woken = WaitForMultipleObjects(count, handles.data(), FALSE, wait_ms);
        if (woken == WAIT_OBJECT_0)
            return WaitEnd::interrupted;
        if (woken == WAIT_FAILED)
            return WaitEnd::failed;
    }
}

// The handle behind a C library descriptor, and what waiting on it means.
bool handle_of(int fd, HANDLE& handle, InputKind& kind)
{
    const intptr_t os_handle = _get_osfhandle(fd);
    if (os_handle == -1 || os_handle == -2)
        return false;
    handle = reinterpret_cast<HANDLE>(os_handle);
    kind = kind_of(handle);
    return true;
}

}  // namespace

void wake_waits() { SetEvent(wake_event()); }

WaitEnd wait_for_input(int fd, std::int64_t timeout_ns)
{
    HANDLE handle = nullptr;
    InputKind kind = InputKind::none;
    if (!handle_of(fd, handle, kind))
        return WaitEnd::failed;
    return wait_on(handle, kind, timeout_ns);
}

// Windows's writes to a descriptor wait until they are done, so a
// descriptor always takes output again.
WaitEnd wait_for_output(int fd)
{
    HANDLE handle = nullptr;
    InputKind kind = InputKind::none;
    return handle_of(fd, handle, kind) ? WaitEnd::ready : WaitEnd::failed;
}

WaitEnd sleep_until(std::int64_t until_ns, int wake_fd)
{
    const std::int64_t left = until_ns == kNoEnd ? kNoEnd : until_ns - running_ns();
    if (left <= 0)
        return WaitEnd::timed_out;
    HANDLE handle = nullptr;
    InputKind kind = InputKind::none;
    if (wake_fd < 0 || !handle_of(wake_fd, handle, kind))
        return wait_on(nullptr, InputKind::none, left);
    return wait_on(handle, kind, left);
}

}  // namespace host
