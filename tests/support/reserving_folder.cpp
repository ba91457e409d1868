/*
 * Tries the candidate folders in order, opening each through the host's file system to ask whether
 * reservations last there.
 */
#include "tests/support/reserving_folder.h"

#include <cstdlib>

#include "platform/host/files/file_system.h"

namespace test_support {

namespace {

bool keeps_reservations(const std::string& folder)
{
    const auto opened = host::host_file_system().open(folder, {});
    // A folder that cannot be opened counts as unsuitable, so the search moves on.
    return opened.ok() && opened.value()->keeps_reservations();
}

}  // namespace

std::optional<std::string> reserving_folder()
{
    const char* tmpdir = std::getenv("TMPDIR");
    for (const std::string& folder : {std::string(tmpdir != nullptr ? tmpdir : "/tmp"), std::string("/dev/shm")}) {
        if (keeps_reservations(folder))
            return folder;
    }
    return std::nullopt;
}

}  // namespace test_support
