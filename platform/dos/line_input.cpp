// DOS's buffered input (int 21h AH=0Ah) for a program that keeps only a
// few characters of a line, read from the device at standard input.
//
// From the console it is DOS's small line editor over the console's keys:
// a printable character is kept and echoed on standard output while there
// is room, every further one is refused until Enter; Backspace removes the
// last kept character; Enter ends the line; Ctrl-C is DOS's break (the
// console sees to that); other control keys, Esc and the arrows are
// ignored. Keys typed behind the Enter stay in the BIOS key buffer for the
// next line.
//
// From a pipe or a file it is one line up to its LF, of which the first
// characters are kept (a CR is never kept). At the end of the input the
// line is what was read of it, empty when nothing was.
#include <string_view>

#include "platform/dos/dos.h"

namespace dos {

namespace {

constexpr char kFirstPrintable = 0x20;
constexpr char kDelete = 0x7F;
constexpr char kEnter = '\r';
constexpr char kBackspace = '\b';

// DOS echoes what the editor shows whether or not standard output takes it.
void echo(std::string_view text)
{
    (void)current().files.write(kStandardOutput, text.data(), static_cast<std::uint16_t>(text.size()));
}

std::size_t edit_line(Console& console, char* kept, std::size_t capacity)
{
    const Console::Reading reading(console);
    std::size_t count = 0;
    while (true) {
        char c = 0;
        const Result<std::uint16_t> got = console.read(&c, 1);
        if (!got.ok() || got.value() == 0 || c == kEnter)
            return count;
        if (c == kBackspace) {
            if (count > 0) {
                --count;
                echo("\b \b");
            }
        } else if (c >= kFirstPrintable && c < kDelete && count < capacity) {
            kept[count++] = c;
            echo(std::string_view(&c, 1));
        }
    }
}

std::size_t read_stream_line(Device& input, char* kept, std::size_t capacity)
{
    std::size_t count = 0;
    char c = 0;
    while (true) {
        const Result<std::uint16_t> got = input.read(&c, 1);
        if (!got.ok() || got.value() == 0 || c == '\n')
            return count;
        if (c != '\r' && count < capacity)
            kept[count++] = c;
    }
}

}  // namespace

std::size_t buffered_input(char* kept, std::size_t capacity)
{
    poll_break();
    Dos& dos = current();
    if (Console* console = dos.console())
        return edit_line(*console, kept, capacity);
    Device* input = dos.files.device(kStandardInput);
    return input != nullptr ? read_stream_line(*input, kept, capacity) : 0;
}

}  // namespace dos
