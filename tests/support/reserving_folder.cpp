/*
 * Picks the first of two candidate folders whose file system passes the DOS layer's own check for
 * reserved space, made through a descriptor of the folder.
 */
#include "tests/support/reserving_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/dos/write_behind.h"

namespace test_support {

namespace {

bool keeps_reservations(const std::string& folder)
{
    // O_DIRECTORY makes a plain file fail here, and it then counts as no, like a missing folder.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool keeps = dos::file_system_keeps_reservations(fd);
    ::close(fd);
    return keeps;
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
