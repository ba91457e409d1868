// Turns the bytes that a terminal in raw mode sends into keys.
//
// Enter is CR or LF, Backspace DEL (7Fh) or BS (08h), Ctrl-C ETX (03h). The
// arrows come as ESC [ A..D or ESC O A..D, also with modifier parameters
// (ESC [ 1 ; 5 A). Every other escape sequence (function keys, Home ...) is
// dropped whole, as are NUL and bytes above 7Fh (no key of the machine
// types them). ESC followed by anything that starts no sequence is the Esc
// key, and the bytes after it are keys of their own.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/ansi/terminal_key.h"

namespace ansi {

struct DecodedKeys {
    std::vector<TerminalKey> keys;
    std::size_t consumed = 0;  // bytes used; the rest starts a sequence not yet complete
};

// more_may_follow: an escape sequence cut off at the end is left unconsumed
// to wait for its rest. Without it, an ESC there is the Esc key alone.
DecodedKeys decode_keys(std::string_view bytes, bool more_may_follow);

}  // namespace ansi
