// The host's standard descriptors as DOS's standard devices. A program
// started with standard input, output or error closed finds /dev/null
// there, as it would find NUL on DOS: otherwise the first file it opens
// would take the free descriptor, and console output would land in it.
#pragma once

#include <cstddef>

#include "platform/host/files/file.h"
#include "platform/host/host_result.h"

namespace host {

// The descriptors of the process's standard streams.
inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// What a stream (a pipe, a terminal, a file at standard input) has for the
// reader now: at least one byte, waiting for it where none has come yet, or
// 0 at its end. A signal that comes meanwhile does not end the read.
Result<std::size_t> read_some(int fd, void* bytes, std::size_t count);

// Returns false when a closed one cannot be filled (no /dev/null).
bool fill_closed_standard_streams();

// What an open standard stream (0, 1 or 2, or a descriptor standing in for
// one) leads to: its kind and, for a file, its identity, whatever path the
// shell opened it by.
Result<FileStatus> standard_stream_status(int stream);

}  // namespace host
