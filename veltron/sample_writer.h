// The two output files of one note: the .sam sample (a zero word, then the
// samples as signed 8-bit values) and the .not report beside it.
#pragma once

#include <optional>
#include <string>

#include "veltron/loop_region.h"
#include "veltron/snd_reader.h"

namespace veltron {

// A note as its .sam file holds it: the working record, cut to the sample
// bytes written, whose blocks now hold those bytes as signed values, and
// the repeat that the .not report gives.
struct WrittenNote {
    std::string name;  // the output name, without extension
    NoteRecord record;
    LoopRegion loop;
};

// Writes name.sam and name.not into the current directory, which is the
// output directory; does nothing for a skipped note. The output directory
// is passed only for the messages.
std::optional<WrittenNote> process_note(const std::string& output_directory, const std::string& output_name,
                                        const NoteRecord& note);

}  // namespace veltron
