// DOS's buffered input (int 21h AH=0Ah) for a program that keeps only a few
// characters of a line, read from the device at standard input.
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
#pragma once

#include <cstddef>

namespace dos {

class Console;
class Device;

// Keep at most capacity characters of the line in kept; return how many.
std::size_t edit_line(Console& console, char* kept, std::size_t capacity);
std::size_t read_stream_line(Device& input, char* kept, std::size_t capacity);

}  // namespace dos
