// The host's standard descriptors as DOS's standard devices. A program
// started with standard input, output or error closed finds /dev/null
// there, as it would find NUL on DOS: otherwise the first file it opens
// would take the free descriptor, and console output would land in it.
#pragma once

#include "platform/host/files/file.h"
#include "platform/host/host_result.h"

namespace host {

// Returns false when a closed one cannot be filled (no /dev/null).
bool fill_closed_standard_streams();

// What an open standard stream (0, 1 or 2, or a descriptor standing in for
// one) leads to: its kind and, for a file, its identity, whatever path the
// shell opened it by.
Result<FileStatus> standard_stream_status(int stream);

}  // namespace host
