// Writes a seed corpus for fuzz_key_decoder into the folder given: typed
// text, arrows plain and with modifiers, function keys, lone escapes and
// bytes no key types. The first byte of each seed says where the fuzz
// target cuts the rest in two.
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    using namespace std::string_literals;
    const std::string seeds[] = {
        "\x03yes\r"s,
        "\x02\x1b[A\x1b[B\x1bOC\x1bOD"s,
        "\x05\x1b[1;5A\x1b[1;2D\r"s,
        "\x01\x1b[15~\x1bOP\x1b[H\x1b[F"s,
        "\x04\x1b\x1bx\x1b"s,
        "\x02\x7f\x08\x03\n"s,
        "\x06\x00\xff\x80\xc3\xa9"s,
        "\x00\x1b[\x1b[1;\x1bO"s,
    };
    int index = 0;
    for (const auto& seed : seeds) {
        const std::string path = std::string(argv[1]) + "/seed" + std::to_string(index++);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr || std::fwrite(seed.data(), 1, seed.size(), file) != seed.size() || std::fclose(file) != 0) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
