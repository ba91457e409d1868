/*
 * Turns console key events into typed characters; appending goes by the same test that callers can
 * ask beforehand, so the two agree on every event.
 */
#include "platform/host/terminal/windows_typed_keys.h"

#include <algorithm>

namespace host {

namespace {

// The sequence a terminal sends for an arrow key; null for any other key.
const wchar_t* arrow_sequence(WORD virtual_key)
{
    switch (virtual_key) {
    case VK_UP: return L"\x1b[A";
    case VK_DOWN: return L"\x1b[B";
    case VK_RIGHT: return L"\x1b[C";
    case VK_LEFT: return L"\x1b[D";
    default: return nullptr;
    }
}

}  // namespace

bool types_characters(const KEY_EVENT_RECORD& key)
{
    return key.bKeyDown && (key.uChar.UnicodeChar != 0 || arrow_sequence(key.wVirtualKeyCode) != nullptr);
}

void append_typed(std::wstring& typed, const KEY_EVENT_RECORD& key)
{
    // Past this, an event without a character is an arrow key, so the sequence appended below is
    // never null.
    if (!types_characters(key))
        return;
    // A repeat count of 0 still types once.
    for (WORD n = 0; n < std::max<WORD>(key.wRepeatCount, 1); ++n) {
        if (key.uChar.UnicodeChar != 0)
            typed += key.uChar.UnicodeChar;
        else
            typed += arrow_sequence(key.wVirtualKeyCode);
    }
}

}  // namespace host
