// Where a test's files go when it must see the disk cache at work: a folder
// on a file system that keeps reserved space, on which the DOS layer gathers
// writes. TMPDIR (or /tmp) where its file system does, else /dev/shm.
#pragma once

#include <optional>
#include <string>

namespace test_support {

// The parent folder for such a test's TempDir; nothing where neither is one.
std::optional<std::string> reserving_folder();

}  // namespace test_support
