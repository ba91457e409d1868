// A key as typed at the host's terminal.
#pragma once

namespace ansi {

enum class SpecialKey { none, enter, backspace, escape, up, down, left, right, ctrl_c };

// special is none for a character key: a printable ASCII character, or a
// control character (01h-1Fh) other than those with a special meaning.
struct TerminalKey {
    SpecialKey special = SpecialKey::none;
    char character = 0;

    friend bool operator==(const TerminalKey&, const TerminalKey&) = default;
};

}  // namespace ansi
