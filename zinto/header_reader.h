// The walk over the input's preamble and chunks up to the first sample
// byte, refusing every file that breaks the accepted layout: the strict
// rules of the shared walk (exactly one plain PCM format chunk of 16 bytes
// before the data, every other chunk's identifier printable and no pad
// bytes), and the limits of what the conversion handles.
#pragma once

namespace zinto {

// Returns with input_format filled but for frame_count, and the input
// positioned at the first sample byte; every refusal ends the program.
void read_wav_header();

}  // namespace zinto
