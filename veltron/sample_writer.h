// The two output files of one note: the .sam sample (a zero word, then the
// samples as signed 8-bit values) and the .not report beside it.
#pragma once

#include <string>

#include "veltron/snd_reader.h"

namespace veltron {

// Writes name.sam and name.not into the current directory, which is the
// output directory; does nothing for a skipped note. The output directory
// is passed only for the messages.
void process_note(const std::string& output_directory, const std::string& output_name, const NoteRecord& note);

}  // namespace veltron
