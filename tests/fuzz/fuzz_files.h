// What the fuzz targets and their seed writers share: a private folder for
// the files a target rewrites with every input, and the writing of a seed
// corpus into the folder a seed writer is given.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace fuzz_files {

// A fresh folder in /tmp for the whole run, removed with its files at the end.
class RunFolder {
public:
    RunFolder()
    {
        char pattern[] = "/tmp/fuzz-run.XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            std::abort();
        m_path = pattern;
    }
    ~RunFolder()
    {
        if (DIR* folder = opendir(m_path.c_str())) {
            while (const dirent* entry = readdir(folder)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..")
                    unlink(file(name).c_str());
            }
            closedir(folder);
        }
        rmdir(m_path.c_str());
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// One file of the folder, emptied for each input, behind all three standard
// streams of a target's session: what the program writes neither shows nor
// piles up.
class ConsoleFile {
public:
    explicit ConsoleFile(const RunFolder& folder)
        : m_fd(::open(folder.file("console").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644))
    {
        if (m_fd < 0)
            std::abort();
    }
    ~ConsoleFile() { ::close(m_fd); }
    ConsoleFile(const ConsoleFile&) = delete;
    ConsoleFile& operator=(const ConsoleFile&) = delete;

    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Replaces the file's bytes; a file that cannot be written ends the run.
inline void write_input(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();
}

using Seeds = std::vector<std::pair<std::string, std::string>>;  // file name, bytes

// Seeds named seed0, seed1 ... with the suffix given.
inline Seeds numbered(const std::vector<std::string>& contents, const std::string& suffix = "")
{
    Seeds seeds;
    for (std::size_t i = 0; i < contents.size(); ++i)
        seeds.emplace_back("seed" + std::to_string(i) + suffix, contents[i]);
    return seeds;
}

// The whole of a seed writer's main: writes each seed into the folder named
// by the one argument. Exit code 2 for a wrong command line, 1 for a seed
// that could not be written.
inline int write_seeds(int argc, char** argv, const Seeds& seeds)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    for (const auto& [name, bytes] : seeds) {
        const std::string path = std::string(argv[1]) + "/" + name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
            std::fclose(file) != 0) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace fuzz_files
