// A program for the console's test, started in a console of the test's
// own: takes the console as standard input, as a program started in a
// console window finds it, opens the Terminal, draws a screen with
// "PROBE" and box glyphs on its third row, waits for the first key with
// no time of its own, reads keys until a 'q' (for at most 20 s), ends the
// Terminal, and writes to the file named by its argument what it saw:
//
//   found IN OUT CP OCP   the console's input and output modes and code
//   held IN OUT CP OCP    pages, before, while the Terminal holds it,
//   after IN OUT CP OCP   and after it ended, in hexadecimal
//   sequences B H A       whether the console draws escape sequences
//                         before, while held and after, 0 or 1
//   woken READY MS        whether a key ended the first wait, after how long
//   keys NAME...          the keys read
//   redraw DUE THEN       at an 'r' the console is made 100x30: whether
//                         the screen was then to be drawn whole, and after
//                         drawing it, 0 or 1
//
// Exit code 0, or 2 where there is no console or no Terminal.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/host/files/standard_streams.h"
#include "platform/host/files/windows_paths.h"
#include "platform/host/terminal/terminal.h"
#include "platform/host/time/monotonic_clock.h"
#include "platform/host/time/waits.h"

namespace {

constexpr std::int64_t kLongestRunNs = 20'000'000'000;
constexpr std::int64_t kLookNs = 100'000'000;

HANDLE open_console(const wchar_t* name)
{
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       0, nullptr);
}

std::string console_state(const char* label, HANDLE input, HANDLE output)
{
    DWORD input_mode = 0;
    DWORD output_mode = 0;
    GetConsoleMode(input, &input_mode);
    GetConsoleMode(output, &output_mode);
    char line[96];
    std::snprintf(line, sizeof line, "%s %lx %lx %u %u\n", label, input_mode, output_mode, GetConsoleCP(),
                  GetConsoleOutputCP());
    return line;
}

// The console's screen and window made 100x30, as a user makes its window
// larger. Wine's pseudo console cannot be resized from outside.
void resize_console(HANDLE output)
{
    const SMALL_RECT window{0, 0, 99, 29};
    SetConsoleScreenBufferSize(output, COORD{100, 30});
    SetConsoleWindowInfo(output, TRUE, &window);
}

std::string key_name(const ansi::TerminalKey& key)
{
    switch (key.special) {
    case ansi::SpecialKey::up: return "up";
    case ansi::SpecialKey::escape: return "esc";
    case ansi::SpecialKey::ctrl_c: return "ctrl-c";
    case ansi::SpecialKey::enter: return "enter";
    default: return std::string(1, key.character);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const HANDLE input = open_console(L"CONIN$");
    const HANDLE output = open_console(L"CONOUT$");
    DWORD mode = 0;
    if (!GetConsoleMode(input, &mode))
        return 2;
    const int input_fd = _open_osfhandle(reinterpret_cast<intptr_t>(input), _O_RDONLY | _O_BINARY);
    if (input_fd < 0 || _dup2(input_fd, host::kStandardInput) != 0)
        return 2;
    const int output_fd = _open_osfhandle(reinterpret_cast<intptr_t>(output), _O_BINARY);
    std::string report = console_state("found", input, output);
    std::string sequences = "sequences " + std::to_string(host::Terminal::draws_sequences(output_fd));

    std::unique_ptr<host::Terminal> terminal = host::Terminal::open();
    if (!terminal)
        return 2;
    report += console_state("held", input, output);
    sequences += " " + std::to_string(host::Terminal::draws_sequences(output_fd));
    std::vector<std::uint8_t> cells(2 * ansi::kTextColumns * ansi::kTextRows);
    for (std::size_t i = 0; i < cells.size(); i += 2) {
        cells[i] = ' ';
        cells[i + 1] = 0x07;
    }
    const std::string text = "PROBE \xC9\xCD\xBB";
    for (std::size_t i = 0; i < text.size(); ++i)
        cells[2 * (2 * ansi::kTextColumns + i)] = static_cast<std::uint8_t>(text[i]);
    terminal->show_text_screen(cells.data(), 2, 0);

    // The first key ends a wait that has no time of its own.
    const std::int64_t end = host::monotonic_ns() + kLongestRunNs;
    const bool woken = host::wait_for_input(terminal->input_fd(), kLongestRunNs) == host::WaitEnd::ready;
    const std::int64_t waited_ns = kLongestRunNs - (end - host::monotonic_ns());
    std::string keys = "keys";
    std::string redraw = "redraw";
    while (keys.find(" q") == std::string::npos && host::monotonic_ns() < end) {
        host::wait_for_input(terminal->input_fd(), kLookNs);
        for (const ansi::TerminalKey& key : terminal->read_keys()) {
            keys += ' ';
            keys += key_name(key);
            if (key.character == 'r') {
                resize_console(output);
                redraw = "redraw " + std::to_string(terminal->needs_redraw());
                terminal->show_text_screen(cells.data(), 2, 0);
                redraw += " " + std::to_string(terminal->needs_redraw());
            }
        }
    }
    terminal.reset();
    report += console_state("after", input, output);
    sequences += " " + std::to_string(host::Terminal::draws_sequences(output_fd));
    report += sequences;
    report += '\n';
    report += redraw;
    report += '\n';
    report += "woken " + std::to_string(woken) + " " + std::to_string(waited_ns / 1'000'000) + "\n";
    report += keys;
    report += '\n';

    const HANDLE file = CreateFileW(host::windows_path(argv[1])->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    0, nullptr);
    DWORD written = 0;
    WriteFile(file, report.data(), static_cast<DWORD>(report.size()), &written, nullptr);
    CloseHandle(file);
    return 0;
}
