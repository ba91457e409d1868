// Images made by dosfstools and mtools, the outside oracles of the image
// reader: mkfs.fat formats, mmd, mcopy and mdel fill the image, fsck.fat
// confirms that it is valid, and mcopy takes each file out again for the
// reader's bytes to be compared with.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "disk_image/fat_image.h"
#include "tests/support/outside_tool.h"
#include "tests/support/temp_dir.h"

// Skips the test (fails it where oracles are required) without the tools.
#define REQUIRE_FAT_TOOLS()          \
    do {                             \
        REQUIRE_TOOL("mkfs.fat");    \
        REQUIRE_TOOL("fsck.fat");    \
        REQUIRE_TOOL("mcopy");       \
        REQUIRE_TOOL("mmd");         \
        REQUIRE_TOOL("mdel");        \
    } while (0)

namespace fat_tools {

class ToolImage {
public:
    // Formats a new image of size_kib KiB in the folder with mkfs.fat's
    // options added to those that make it the same at every run.
    ToolImage(const test_support::TempDir& dir, std::uint32_t size_kib, const std::vector<std::string>& mkfs_options);

    // Paths inside the image are given with slashes: "SOUNDS/PIANO.SND".
    void make_folder(const std::string& path);
    void put(const std::string& path, const std::string& bytes);
    void remove(const std::string& path);
    // The file as mcopy takes it out.
    std::string take(const std::string& path) const;
    // fsck.fat -n finds nothing wrong.
    bool is_clean() const;
    // The clusters of the data area as fsck.fat counts them: those in use
    // and all.
    struct ClusterCounts {
        std::uint32_t used = 0;
        std::uint32_t total = 0;
    };
    ClusterCounts fsck_clusters() const;

    const std::string& path() const { return m_path; }
    std::string bytes() const { return test_support::read_file(m_path); }

private:
    void run(const std::string& tool, const std::vector<std::string>& args) const;
    std::string fsck_output() const;

    const test_support::TempDir& m_dir;
    std::string m_path;
};

// The bytes opened as an image; the refusal, where there is one, in
// opening.refusal.
disk_image::ImageOpening open_bytes(const std::string& bytes);
// The parts of a path given with slashes.
std::vector<std::string> parts(const std::string& path);
// A whole file read through the reader in pieces of the size given.
std::string read_whole(const disk_image::FatImage& image, const disk_image::Entry& file, std::size_t piece);
// Bytes that repeat no run, so that a piece read from the wrong place shows.
std::string pattern(std::size_t size, std::uint32_t seed);

}  // namespace fat_tools
