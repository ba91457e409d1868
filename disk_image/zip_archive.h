// A zip archive that holds one disk image (.imz, .zip): its central
// directory is read from the end-of-central-directory record, the one file
// in it is found, and its bytes, stored or deflated, are inflated into
// memory and checked against their CRC-32.
//
// The inflating is the reader's own (inflate.h) rather than a library's:
// the image drive then needs nothing of the host it runs on, builds the
// same way where the programs are linked statically for another system,
// and its one parser of outside bytes is fuzzed together with the rest of
// the reader.
//
// Refused, each with its reason: an archive spread over several disks,
// zip64 records, more or fewer than one file (folders do not count),
// encrypted files, methods other than stored (0) and deflated (8), and a
// file that inflates to more than kMaxInflatedBytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "disk_image/byte_source.h"

namespace disk_image {

inline constexpr std::uint64_t kMaxInflatedBytes = std::uint64_t{64} << 20;

struct Unzipping {
    std::unique_ptr<ByteSource> image;  // the file's bytes, in memory
    std::string file_name;              // as the archive names it
    std::string refusal;                // one line, where image is null
};

Unzipping unzip_image(const ByteSource& archive);

}  // namespace disk_image
