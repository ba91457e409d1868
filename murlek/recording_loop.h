// One recording into a .wav file: the provisional header, the start key,
// the capture, each full buffer to disk as the engine hands it over, and
// the header completed from the file's length at the end.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pc/cpu.h"

namespace murlek {

enum class RecordResult : std::uint8_t {
    complete = 0,        // stopped by a key; file kept, header complete
    disk_error = 1,      // a file operation failed; file deleted
    disk_full = 2,       // a write came back short; file kept with what fitted
    input_overflow = 3,  // the disk did not keep up; file deleted
    cannot_create = 4,   // the file could not be created
};

struct CaptureBuffers {
    pc::FarPtr buffer[2];
};

RecordResult record_to_file(std::uint16_t divider, std::uint16_t rate, const CaptureBuffers& buffers,
                            const std::string& output_name, std::uint8_t drive);

}  // namespace murlek
