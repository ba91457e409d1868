// A program for the standard streams' test: fills closed standard streams
// as the run does at its start, then writes CR LF and LF line ends through
// both the C library's stream and its descriptor; exit code 1 where the
// filling failed.
#include <io.h>

#include <cstdio>

#include "platform/host/files/standard_streams.h"

int main()
{
    if (!host::fill_closed_standard_streams())
        return 1;
    std::printf("dos\r\n");
    std::fflush(stdout);
    return _write(1, "unix\n", 5) == 5 ? 0 : 2;
}
