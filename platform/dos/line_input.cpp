#include "platform/dos/line_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/host/terminal.h"

namespace dos {

namespace {

inline constexpr char kFirstPrintable = 0x20;
inline constexpr char kDelete = 0x7F;

// Keys that came in behind the Enter of a line, for the lines after it.
std::deque<host::TerminalKey> g_typed_ahead;

// Waits until fd has input or has ended, and gives poll's events for it (0
// after an error). A Ctrl-C from the host that arrives meanwhile goes to
// the break handler at once.
short wait_for_input(int fd)
{
    while (true) {
        poll_break();
        pollfd ready{fd, POLLIN, 0};
        const int n = ::poll(&ready, 1, -1);
        if (n < 0 && errno == EINTR)
            continue;
        return n > 0 ? ready.revents : 0;
    }
}

void echo(std::string_view text) { (void)current().standard_output(text); }

// Applies one key to the line; true when it ends the line.
bool edit(const host::TerminalKey& key, char* kept, std::size_t capacity, std::size_t& count)
{
    switch (key.special) {
    case host::SpecialKey::enter: return true;
    case host::SpecialKey::ctrl_c:
        request_break();
        poll_break();
        return false;
    case host::SpecialKey::backspace:
        if (count > 0) {
            --count;
            echo("\b \b");
        }
        return false;
    case host::SpecialKey::none:
        if (key.character >= kFirstPrintable && key.character < kDelete && count < capacity) {
            kept[count++] = key.character;
            echo(std::string_view(&key.character, 1));
        }
        return false;
    default: return false;
    }
}

// Waits as wait_for_input does, for keys at the terminal, which is taken
// back after every signal (a stop and a continue among them). While it is
// given back (the program goes on in the background) it is not read, and
// is asked again every so often.
short wait_for_keys(host::Terminal& terminal)
{
    constexpr int kGivenBackPollMilliseconds = 100;
    while (true) {
        poll_break();
        terminal.take_back();
        if (terminal.given_back()) {
            ::poll(nullptr, 0, kGivenBackPollMilliseconds);
            continue;
        }
        pollfd ready{terminal.input_fd(), POLLIN, 0};
        const int n = ::poll(&ready, 1, -1);
        if (n < 0 && errno == EINTR)
            continue;
        return n > 0 ? ready.revents : 0;
    }
}

std::size_t edit_line(host::Terminal& terminal, char* kept, std::size_t capacity)
{
    std::size_t count = 0;
    while (true) {
        while (!g_typed_ahead.empty()) {
            const host::TerminalKey key = g_typed_ahead.front();
            g_typed_ahead.pop_front();
            if (edit(key, kept, capacity, count))
                return count;
        }
        const short events = wait_for_keys(terminal);
        const std::vector<host::TerminalKey> keys = terminal.read_keys();
        // A hung-up terminal reads as no keys, and says so beside POLLIN.
        if (events == 0 || (keys.empty() && (events & ~POLLIN) != 0))
            return count;
        g_typed_ahead.insert(g_typed_ahead.end(), keys.begin(), keys.end());
    }
}

std::size_t read_piped_line(int fd, char* kept, std::size_t capacity)
{
    std::size_t count = 0;
    char c = 0;
    while ((wait_for_input(fd) & POLLIN) != 0) {
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got != 1 || c == '\n')
            break;
        if (c != '\r' && count < capacity)
            kept[count++] = c;
    }
    return count;
}

}  // namespace

std::size_t read_line(char* kept, std::size_t capacity)
{
    if (const std::unique_ptr<host::Terminal> terminal = host::Terminal::open())
        return edit_line(*terminal, kept, capacity);
    return read_piped_line(STDIN_FILENO, kept, capacity);
}

}  // namespace dos
