// The host's standard descriptors as DOS's standard devices. A program
// started with standard input, output or error closed finds /dev/null
// there, as it would find NUL on DOS: otherwise the first file it opens
// would take the free descriptor, and console output would land in it.
#pragma once

namespace host {

// Returns false when a closed one cannot be filled (no /dev/null).
bool fill_closed_standard_streams();

}  // namespace host
