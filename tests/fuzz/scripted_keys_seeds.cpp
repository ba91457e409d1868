// Writes a seed corpus for fuzz_scripted_keys into the folder given: the
// scripts of the README and the tests, every escape, the whole-entry keys,
// and a few that are refused.
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_files.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> seeds = {
        "1.5:take1\\r;20:q",
        "0:1\\r\\r4\\r600\\r2\\r6\\r9\\r",
        "0.3:x;2.8:y",
        "0:\\e\\b\\x41\\;\\\\",
        "1:^C;2:^Break",
        "0.5:aZ;1:\\r",
        "9000000:a",
        "1e3:a",
        "-1:a",
        "1:\\x00",
        "1:\\xff",
        ":;;",
    };
    return fuzz_files::write_seeds(argc, argv, fuzz_files::numbered(seeds));
}
