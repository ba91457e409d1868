// Writes a seed corpus for fuzz_scripted_keys into the folder given: the
// scripts of the README and the tests, every escape, the whole-entry keys,
// and a few that are refused.
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::string seeds[] = {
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
