// 128-bit integers, wide enough for the exact sum of any frame's samples.
#pragma once

namespace zinto_test {

__extension__ typedef __int128 Wide;
__extension__ typedef unsigned __int128 UWide;

}  // namespace zinto_test
