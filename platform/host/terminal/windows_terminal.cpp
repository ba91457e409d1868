#include "platform/host/terminal/terminal.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <array>
#include <string>

#include "platform/host/files/standard_streams.h"
#include "platform/host/terminal/windows_typed_keys.h"

// The terminal on Windows is the console, in its virtual-terminal modes:
// it sends keys as the escape sequences a terminal sends and draws the
// sequences the screen is written in, so that the key decoder and the
// screen's drawing are those of every host.

namespace host {

// The console's modes and code pages as they were found, to be put back,
// and the console's screen opened for drawing.
struct Terminal::Found {
    HANDLE input;
    DWORD input_mode;
    HANDLE output;
    DWORD output_mode;
    UINT input_code_page;
    UINT output_code_page;
    int output_fd;  // holds the output handle
};

namespace {

// As raw as a terminal's raw mode: no line editing, no echo, and Ctrl-C a
// key rather than the console's event; keys come as the bytes a terminal
// sends. Ctrl-Break stays the console's break (signal_dispositions.h).
DWORD raw_input_mode(DWORD mode)
{
    mode &= ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT);
    return mode | ENABLE_VIRTUAL_TERMINAL_INPUT;
}

// Output processing stays on, as on Linux, so that a line feed still ends
// a line; the screen's escape sequences are the console's to carry out.
DWORD drawing_output_mode(DWORD mode) { return mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING; }

HANDLE handle_of(int fd)
{
    const intptr_t handle = _get_osfhandle(fd);
    return handle == -1 || handle == -2 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(handle);
}

// Whether handle is the console's, and its mode then. NUL and other
// character devices are no console, though the C library's isatty says
// they are terminals.
bool console_mode(HANDLE handle, DWORD& mode) { return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode); }

// The console's characters as the UTF-8 bytes a terminal sends; a lone
// half of a surrogate pair becomes U+FFFD, which the key decoder drops
// as it drops every byte above 7Fh.
void append_utf8(std::string& bytes, const std::wstring& characters)
{
    if (characters.empty())
        return;
    const int length = static_cast<int>(characters.size());
    const int size = WideCharToMultiByte(CP_UTF8, 0, characters.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return;
    const std::size_t at = bytes.size();
    bytes.resize(at + static_cast<std::size_t>(size));
    WideCharToMultiByte(CP_UTF8, 0, characters.data(), length, bytes.data() + at, size, nullptr, nullptr);
}

}  // namespace

void Terminal::FoundDeleter::operator()(Found* found) const
{
    _close(found->output_fd);
    delete found;
}

std::unique_ptr<Terminal> Terminal::open()
{
    const HANDLE input = handle_of(kStandardInput);
    DWORD input_mode = 0;
    if (!console_mode(input, input_mode))
        return nullptr;
    // The screen is drawn on the console itself, whatever standard output
    // leads to, as it is on the controlling terminal on Linux. The console
    // tells a screen's mode and size only to a handle that may read it.
    const HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD output_mode = 0;
    if (!console_mode(output, output_mode)) {
        if (output != INVALID_HANDLE_VALUE)
            CloseHandle(output);
        return nullptr;
    }
    // In binary mode, so that the C library hands the bytes on as they are.
    const int output_fd = _open_osfhandle(reinterpret_cast<intptr_t>(output), _O_BINARY);
    if (output_fd < 0) {
        CloseHandle(output);
        return nullptr;
    }
    std::unique_ptr<Found, FoundDeleter> found(
        new Found{input, input_mode, output, output_mode, GetConsoleCP(), GetConsoleOutputCP(), output_fd});
    std::unique_ptr<Terminal> terminal(new Terminal(kStandardInput, output_fd, std::move(found)));
    // A console without virtual-terminal modes (before Windows 10) can
    // draw no screen: there is no terminal then.
    if (!terminal->set_raw_modes())
        return nullptr;
    return terminal;
}

// The console's input and output both in UTF-8 meanwhile, as a terminal's
// are: the screen is written in it, and keys are read as UTF-16 and
// handed on in it. Only the modes decide whether there is a Terminal: a
// console whose code pages stay would draw the screen all the same, its
// glyphs aside.
bool Terminal::set_raw_modes()
{
    const Found& found = *m_found;
    SetConsoleCP(CP_UTF8);
    SetConsoleOutputCP(CP_UTF8);
    return SetConsoleMode(found.input, raw_input_mode(found.input_mode)) &&
           SetConsoleMode(found.output, drawing_output_mode(found.output_mode));
}

// Safe on any thread: it also runs from the console's control handler and
// from the handler of a crash.
void Terminal::put_back_modes()
{
    const Found& found = *m_found;
    SetConsoleMode(found.input, found.input_mode);
    SetConsoleMode(found.output, found.output_mode);
    SetConsoleCP(found.input_code_page);
    SetConsoleOutputCP(found.output_code_page);
}

// Windows has no job control: every process of the console may use it.
bool Terminal::in_foreground(int) { return true; }

bool Terminal::is_terminal(int fd)
{
    DWORD mode = 0;
    return console_mode(handle_of(fd), mode);
}

bool Terminal::draws_sequences(int fd)
{
    DWORD mode = 0;
    return console_mode(handle_of(fd), mode) && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

bool Terminal::echoes_typed_break(int) { return false; }

Terminal::WindowSize Terminal::window_size(int fd)
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    const HANDLE handle = handle_of(fd);
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(handle, &info))
        return {};
    return {info.srWindow.Bottom - info.srWindow.Top + 1, info.srWindow.Right - info.srWindow.Left + 1};
}

// The console's input records hold the typed keys (windows_typed_keys.h);
// the other events (keys let go, Shift alone, the mouse, focus, a new
// size) are dropped. Only the records that are there are read, so nothing
// waits.
bool Terminal::read_available()
{
    const HANDLE console = m_found->input;
    std::wstring typed;
    std::array<INPUT_RECORD, 64> records{};
    for (;;) {
        DWORD waiting = 0;
        if (!GetNumberOfConsoleInputEvents(console, &waiting) || waiting == 0)
            break;
        DWORD taken = 0;
        const DWORD asked = waiting < records.size() ? waiting : static_cast<DWORD>(records.size());
        if (!ReadConsoleInputW(console, records.data(), asked, &taken) || taken == 0)
            break;
        for (DWORD i = 0; i < taken; ++i) {
            if (records[i].EventType == KEY_EVENT)
                append_typed(typed, records[i].Event.KeyEvent);
        }
    }
    const std::size_t before = m_pending.size();
    append_utf8(m_pending, typed);
    return m_pending.size() > before;
}

}  // namespace host
