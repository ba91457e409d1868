// The output files of the converter (.sam, .wav, .mod): created in the
// current directory, which is the output directory, replacing a file of the
// same name, and written with every failure turned into the program's own
// stop.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos/dos.h"

namespace veltron {

// Creates the file and writes its "  Writing file NAME ..." line; a failure
// stops with the two "Error creating file" lines, which name the output
// directory as the user gave it.
dos::Handle create_output(const std::string& file_name, const std::string& output_directory);

// A failure of the file layer stops with "Error writing output file -
// halting.", a short count with "Disk full - halting.".
void write_checked(dos::Handle file, const void* bytes, std::uint16_t count);

// A failure of closing is a fatal run-time error.
void close_output(dos::Handle file);

}  // namespace veltron
