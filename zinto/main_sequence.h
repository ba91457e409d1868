// ZINTO <input file> <output file>: reports the format of a PCM .wav file,
// asks whether to mix to mono, narrow to 8 bits and halve the sampling
// rate, and writes the converted file. Exit code 0 after a complete
// conversion, 1 after any failure.
#pragma once

#include <string>

namespace zinto {

void program_main(const std::string& command_tail);

}  // namespace zinto
