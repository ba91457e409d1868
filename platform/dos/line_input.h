// A line of standard input, as DOS's buffered input reads it for a program
// that keeps only a few characters.
//
// From a terminal it is a small line editor over the host's terminal in
// raw mode (its keys as host/key_decoder.h reads them): a printable
// character is kept and echoed while there is room, every further one is
// refused until Enter; Backspace removes the last kept character; Enter
// ends the line; Ctrl-C is DOS's break; other control keys, Esc and the
// arrows are ignored. The terminal is raw only while the line is read, and
// its settings come back on every end: the line's end, a break, and any
// signal that ends the program. Keys typed after the Enter wait for the
// next line.
//
// From a pipe or a file it is one line up to its LF, of which the first
// characters are kept (a CR is never kept). At the end of the input the
// line is what was read of it, empty when nothing was.
#pragma once

#include <cstddef>

namespace dos {

// Keeps at most capacity characters of the line in kept; returns how many.
std::size_t read_line(char* kept, std::size_t capacity);

}  // namespace dos
