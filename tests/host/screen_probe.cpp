// Shows one text screen on the terminal until q is typed, for tests that
// look at it through a terminal emulator or a pseudo-terminal.
//
//   screen_probe [take-end-requests]
//
// take-end-requests: SIGTERM and SIGHUP are requests that the probe takes
// from before the terminal is opened; it writes "HANDLED" for each.
#include <poll.h>
#include <unistd.h>

#include <string>

#include <vector>

#include "platform/host/signals/signal_dispositions.h"
#include "platform/host/terminal/terminal.h"

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "take-end-requests")
        host::take_end_requests();
    std::unique_ptr<host::Terminal> terminal = host::Terminal::open();
    if (!terminal)
        return 3;
    std::vector<std::uint8_t> cells;
    for (int i = 0; i < ansi::kTextColumns * ansi::kTextRows; ++i) {
        cells.push_back(' ');
        cells.push_back(0x07);
    }
    const auto put = [&cells](int row, int column, std::uint8_t character, std::uint8_t attribute) {
        const auto at = 2 * static_cast<std::size_t>(row * ansi::kTextColumns + column);
        cells[at] = character;
        cells[at + 1] = attribute;
    };
    put(0, 0, 0xC9, 0x07);
    put(0, 79, 0xBB, 0x07);
    for (int i = 0; i < 5; ++i)
        put(2, 5 + i, static_cast<std::uint8_t>("HELLO"[i]), 0x1E);
    put(24, 79, 'Z', 0x4F);
    terminal->show_text_screen(cells.data(), 10, 20);
    for (;;) {
        pollfd wait {terminal->input_fd(), POLLIN, 0};
        poll(&wait, 1, -1);
        if (host::take_end_request()) {
            const char text[] = "HANDLED";
            if (write(STDOUT_FILENO, text, sizeof text - 1) < 0)
                return 4;
        }
        for (const ansi::TerminalKey& key : terminal->read_keys())
            if (key.character == 'q')
                return 0;
    }
}
