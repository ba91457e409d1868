// What a refused chunk walk found, in words for the user beside a reader's
// own message: what the file holds where the walk stopped and, where sox
// rewrites it in a form that the walk's rules take, the options for that.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wav/chunk_walker.h"

namespace wav {

struct RefusalFinding {
    std::string what;  // one line without a line end
    // The options of "sox IN -t wavpcm OPTIONS OUT" (plain PCM, with the
    // preamble and format chunk as the tools write them) that give a file
    // these rules take; none where sox cannot make one.
    std::optional<std::string> sox_options = std::nullopt;
};

// For a walk under these rules that refused the file for its contents
// (neither a failed read nor a failed seek). The file's size tells a chunk
// that runs past the end from one that ends with the file.
RefusalFinding describe_refusal(const ChunkWalk& walk, const WalkRules& rules, std::uint64_t file_size);

}  // namespace wav
