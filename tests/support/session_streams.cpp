#include "tests/support/session_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

namespace test_support {

namespace {

// No program the test starts inherits the streams; on Windows they are
// binary, as the run's own standard streams are there.
#ifdef _WIN32
constexpr int kOwnFlags = O_NOINHERIT | O_BINARY;
#else
constexpr int kOwnFlags = O_CLOEXEC;
#endif

int open_in_folder(const std::string& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_CREAT | kOwnFlags, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path);
    return fd;
}

}  // namespace

SessionStreams::SessionStreams(const TempDir& dir)
    : m_output_path(dir.file("standard-output")), m_error_path(dir.file("standard-error"))
{
    // Without O_TRUNC, what the test wrote beforehand stays; a missing file is created empty.
    m_streams.input = open_in_folder(dir.file("standard-input"), O_RDONLY);
    m_streams.output = open_in_folder(m_output_path, O_WRONLY | O_TRUNC);
    m_streams.error = open_in_folder(m_error_path, O_WRONLY | O_TRUNC);
}

SessionStreams::~SessionStreams()
{
    ::close(m_streams.input);
    ::close(m_streams.output);
    ::close(m_streams.error);
}

}  // namespace test_support
