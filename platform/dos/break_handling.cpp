#include "platform/dos/break_handling.h"

#include <atomic>
#include <string_view>

#include "platform/dos/dos.h"
#include "platform/pc/cpu.h"
#include "platform/pc/interrupt_vectors.h"

namespace dos {

namespace {

constexpr std::uint8_t kReadKey = 0x00;
constexpr std::uint8_t kKeyStatus = 0x01;
constexpr std::uint8_t kCtrlC = 0x03;

std::atomic<bool> g_break_requested{false};
std::atomic<bool> g_break_shown{false};
static_assert(std::atomic<bool>::is_always_lock_free);
// Whether the break now being handled was shown by the terminal.
bool g_handled_break_shown = false;

}  // namespace

void request_break(bool shown_by_terminal)
{
    g_break_shown = shown_by_terminal;
    g_break_requested = true;
}

void poll_break()
{
    // A plain load first: every DOS call passes here, and the exchange is
    // an atomic read-modify-write where the load is an ordinary move.
    if (g_break_requested.load(std::memory_order_relaxed) && g_break_requested.exchange(false)) {
        g_handled_break_shown = g_break_shown.exchange(false);
        current().on_break()();
        g_handled_break_shown = false;
    }
}

bool break_on_ctrl_c(std::uint16_t key_word)
{
    if (pc::Regs::low(key_word) != kCtrlC)
        return false;
    request_break();
    poll_break();
    return true;
}

void take_typed_break()
{
    pc::Regs status;
    status.set_ah(kKeyStatus);
    pc::int86(pc::kKeyboardVector, status);
    if (status.zero || status.al() != kCtrlC)
        return;
    pc::Regs key;
    key.set_ah(kReadKey);
    pc::int86(pc::kKeyboardVector, key);
    break_on_ctrl_c(key.ax);
}

void serve_break_while_console_reads()
{
    const Console* console = current().console();
    if (console != nullptr && console->reading())
        poll_break();
}

void end_on_break()
{
    // Written as DOS writes it, even where standard output fails: the
    // program ends either way, and a break never ends it without a word.
    const std::string_view text = g_handled_break_shown ? "\r\n" : "^C\r\n";
    (void)current().files.write(kStandardOutput, text.data(), static_cast<std::uint16_t>(text.size()));
    terminate(kBreakExitCode);
}

void forget_requested_break()
{
    g_break_requested = false;
    g_break_shown = false;
}

}  // namespace dos
