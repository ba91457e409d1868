/*
 * Gives a test a folder of its own and deletes it, contents included, when the object goes.
 * Construction either creates a folder that did not exist before or throws, so a live object has a
 * usable path. The default constructor only picks the parent folder and delegates the rest. File
 * access by name goes through the free functions, which work on whole files in binary mode, so
 * line endings stay as written on Windows too.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <vector>

namespace test_support {

#ifdef _WIN32
// Windows has no mkdtemp: a folder of a random name that did not exist
// before is as private to the test, since creating it fails where it does.
TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path().string()) {}

TempDir::TempDir(const std::string& parent)
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = parent + "/vpc-test-" + std::to_string(random());
        std::error_code error;
        // Returns false both on an error and when the folder already exists, and either way
        // another name is tried.
        if (std::filesystem::create_directory(path, error)) {
            m_path = path;
            return;
        }
    }
    throw std::runtime_error("no fresh folder in " + parent);
}
#else
TempDir::TempDir() : TempDir(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") {}

TempDir::TempDir(const std::string& parent)
{
    std::string pattern = parent + "/vpc-test-XXXXXX";
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer with its own
    // terminating zero.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_path = buffer.data();
}
#endif

namespace {

// Mode 0755: the owner may do everything, others may read and enter.
constexpr auto kRemovable = std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                            std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                            std::filesystem::perms::others_exec;

}  // namespace

TempDir::~TempDir()
{
    // Every call takes this error code, so a failed clean-up does not throw out of the destructor.
    std::error_code ignored;
    // Folders a test made read-only must become writable again to be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // is_directory follows links, so the second test keeps a link from changing the
        // permissions of a folder elsewhere. The iterator enters a folder only on its next
        // increment, after the permissions are restored.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            std::filesystem::permissions(it->path(), kRemovable, ignored);
    }
    // The walk visits what is inside the folder, not the folder itself.
    std::filesystem::permissions(m_path, kRemovable, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

void TempDir::write(const std::string& name, const std::string& bytes) const { write_file(file(name), bytes); }

std::string TempDir::read(const std::string& name) const { return read_file(file(name)); }

bool TempDir::exists(const std::string& name) const
{
    std::error_code ignored;
    // symlink_status looks at the link itself, so a link whose target is missing still counts as
    // existing.
    return std::filesystem::exists(std::filesystem::symlink_status(file(name), ignored));
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write " + path);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace test_support
