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

// Where the run's one recording stands, for an end of the run that comes
// from outside the program while it records.
enum class RecordingStage : std::uint8_t {
    none,       // no file yet, or the recording has ended
    not_begun,  // the file holds the provisional header; the start key is awaited
    under_way,  // capturing, or completing the file after the stop
};

// The file is deleted where the program ends, by any end, before the
// capture has started, so that no file holding only the provisional header
// stays behind.
RecordResult record_to_file(std::uint16_t divider, std::uint16_t rate, const CaptureBuffers& buffers,
                            const std::string& output_name, std::uint8_t drive);
RecordingStage recording_stage();

}  // namespace murlek
