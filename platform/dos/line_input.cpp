#include "platform/dos/line_input.h"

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

}  // namespace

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
