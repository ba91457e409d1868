// Shows one text screen on the terminal until q is typed, for tests that
// look at it through a terminal emulator or a pseudo-terminal.
//
//   screen_probe [handle-term]
//
// handle-term: SIGTERM has a handler of the program's own (it writes
// "HANDLED") from before the terminal is opened.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include <vector>

#include "platform/host/terminal/terminal.h"

namespace {

void on_term(int)
{
    const char text[] = "HANDLED";
    if (write(STDOUT_FILENO, text, sizeof text - 1) < 0)
        _exit(4);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "handle-term") {
        struct sigaction action {};
        action.sa_handler = on_term;
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, nullptr);
    }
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
        for (const ansi::TerminalKey& key : terminal->read_keys())
            if (key.character == 'q')
                return 0;
    }
}
