// The standard streams of a session that a test runs in its own process:
// files of the test's folder. Standard input is "standard-input" (empty
// unless the test wrote it first); standard output and error start empty
// and are read back.
#pragma once

#include <string>

#include "platform/dos/devices.h"
#include "tests/support/temp_dir.h"

namespace test_support {

class SessionStreams {
public:
    explicit SessionStreams(const TempDir& dir);
    ~SessionStreams();
    SessionStreams(const SessionStreams&) = delete;
    SessionStreams& operator=(const SessionStreams&) = delete;

    const dos::StandardStreams& streams() const { return m_streams; }
    // What has been written so far.
    std::string output() const { return read_file(m_output_path); }
    std::string error() const { return read_file(m_error_path); }

private:
    std::string m_output_path;
    std::string m_error_path;
    dos::StandardStreams m_streams;
};

}  // namespace test_support
