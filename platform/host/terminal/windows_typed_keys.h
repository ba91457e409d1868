// What a key event of the Windows console types, as the characters a
// terminal sends for it. In its virtual-terminal input mode the console
// gives every character of a key's escape sequence as a key event of its
// own; a console that leaves that mode aside (Wine's) gives an arrow key
// alone, without a character, and its sequence is made here. Every other
// key without a character, and every key let go, types nothing.
#pragma once

#include <windows.h>

#include <string>

namespace host {

// Whether the event types anything.
bool types_characters(const KEY_EVENT_RECORD& key);

// Appends what the event types, as often as the console says the key was
// repeated.
void append_typed(std::wstring& typed, const KEY_EVENT_RECORD& key);

}  // namespace host
