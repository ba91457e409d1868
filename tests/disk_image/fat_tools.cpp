/*
 * Runs the outside tools on one image file in a temporary folder, and holds the helpers that open,
 * read and compare images. The constructor formats the file; folders, puts, removals and takes
 * then go through run(), where a nonzero exit is a fatal test failure. The checks go through
 * fsck_output() instead, whose text serves both is_clean() and fsck_clusters().
 */
#include "tests/disk_image/fat_tools.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/run_process.h"

namespace fat_tools {

// The folder is kept by reference, so it must outlive the image. The file is named by its size, so
// two images of one size in one folder would share a file.
ToolImage::ToolImage(const test_support::TempDir& dir, std::uint32_t size_kib,
                     const std::vector<std::string>& mkfs_options)
    : m_dir(dir), m_path(dir.file("image" + std::to_string(size_kib) + ".img"))
{
    std::vector<std::string> args{"-C", "--invariant"};
    args.insert(args.end(), mkfs_options.begin(), mkfs_options.end());
    args.push_back(m_path);
    args.push_back(std::to_string(size_kib));
    run("mkfs.fat", args);
}

void ToolImage::make_folder(const std::string& path) { run("mmd", {"-i", m_path, "::/" + path}); }

void ToolImage::put(const std::string& path, const std::string& bytes)
{
    const std::string source = m_dir.file("put.bin");
    test_support::write_file(source, bytes);
    run("mcopy", {"-i", m_path, source, "::/" + path});
}

void ToolImage::remove(const std::string& path) { run("mdel", {"-i", m_path, "::/" + path}); }

std::string ToolImage::take(const std::string& path) const
{
    const std::string target = m_dir.file("taken.bin");
    // The target is the same file at each call, so -n lets mcopy overwrite it without asking.
    run("mcopy", {"-n", "-i", m_path, "::/" + path, target});
    return test_support::read_file(target);
}

std::string ToolImage::fsck_output() const
{
    test_support::ProcessOptions options;
    options.args = {"-n", m_path};
    const test_support::ProcessResult result = test_support::run_process(test_support::find_tool("fsck.fat"), options);
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    // A failed check gives no text, which is_clean() takes as not clean.
    return result.exit_code == 0 ? result.out : std::string{};
}

bool ToolImage::is_clean() const { return !fsck_output().empty(); }

// The last line of fsck.fat's report ends "N files, USED/TOTAL clusters".
ToolImage::ClusterCounts ToolImage::fsck_clusters() const
{
    const std::string out = fsck_output();
    const std::size_t slash = out.rfind('/');
    const std::size_t space = out.rfind(' ', slash);
    // For "5 files, 12/354 clusters" the last space before the slash precedes 12, where stoul
    // stops at the slash, and 354 follows it.
    if (slash == std::string::npos || space == std::string::npos)
        return {};
    return {static_cast<std::uint32_t>(std::stoul(out.substr(space + 1))),
            static_cast<std::uint32_t>(std::stoul(out.substr(slash + 1)))};
}

void ToolImage::run(const std::string& tool, const std::vector<std::string>& args) const
{
    test_support::ProcessOptions options;
    options.args = args;
    // The images made here have no drive behind them, and some formats are
    // ones that mtools would check against a drive's geometry.
    options.env = {{"MTOOLS_SKIP_CHECK", "1"}};
    options.cwd = m_dir.path();
    const test_support::ProcessResult result = test_support::run_process(test_support::find_tool(tool), options);
    ASSERT_EQ(result.exit_code, 0) << tool << ": " << result.out << result.err;
}

disk_image::ImageOpening open_bytes(const std::string& bytes)
{
    return disk_image::FatImage::open(
        std::make_unique<disk_image::MemorySource>(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
}

std::vector<std::string> parts(const std::string& path)
{
    std::vector<std::string> result;
    std::stringstream stream(path);
    std::string part;
    // An empty path gives no parts, which stands for the root.
    while (std::getline(stream, part, '/'))
        result.push_back(part);
    return result;
}

std::string read_whole(const disk_image::FatImage& image, const disk_image::Entry& file, std::size_t piece)
{
    std::string whole;
    std::vector<std::uint8_t> buffer(piece);
    // A count of 0 ends the loop: 1000 bytes in pieces of 333 come as 333, 333, 333, 1 and 0.
    for (std::uint64_t offset = 0;; offset += piece) {
        const disk_image::Result<std::size_t> got = image.read(file, offset, buffer.data(), piece);
        EXPECT_TRUE(got.ok());
        if (!got.ok() || got.value() == 0)
            return whole;
        whole.append(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got.value()));
    }
}

std::string pattern(std::size_t size, std::uint32_t seed)
{
    std::string bytes(size, '\0');
    // The state wraps at 32 bits, and each byte is taken from bits 16 to 23, since the low bits of
    // such a generator repeat after a few steps.
    std::uint32_t state = seed * 2654435761u + 1;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 16);
    }
    return bytes;
}

}  // namespace fat_tools
