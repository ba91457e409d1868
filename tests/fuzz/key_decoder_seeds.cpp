// Writes a seed corpus for fuzz_key_decoder into the folder given: typed
// text, arrows plain and with modifiers, function keys, lone escapes and
// bytes no key types. The first byte of each seed says where the fuzz
// target cuts the rest in two.
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_files.h"

int main(int argc, char** argv)
{
    using namespace std::string_literals;
    const std::vector<std::string> seeds = {
        "\x03yes\r"s,
        "\x02\x1b[A\x1b[B\x1bOC\x1bOD"s,
        "\x05\x1b[1;5A\x1b[1;2D\r"s,
        "\x01\x1b[15~\x1bOP\x1b[H\x1b[F"s,
        "\x04\x1b\x1bx\x1b"s,
        "\x02\x7f\x08\x03\n"s,
        "\x06\x00\xff\x80\xc3\xa9"s,
        "\x00\x1b[\x1b[1;\x1bO"s,
    };
    return fuzz_files::write_seeds(argc, argv, fuzz_files::numbered(seeds));
}
