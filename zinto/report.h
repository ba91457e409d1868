// The format report printed once the input has been accepted.
#pragma once

namespace zinto {

// The input's name as typed, then, each behind a TAB, its channels, its
// rate, its sample width and whether its samples are signed, then an empty
// line; the numbers are those stored in the input.
void print_report();

}  // namespace zinto
