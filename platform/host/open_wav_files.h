// Which files the DAC's WAV input and output have open, so that one run
// cannot write its output over the file that it reads its input from.
#pragma once

#include <sys/types.h>

#include <string>

namespace host {

enum class WavRole { dac_input, dac_output };

// Identified by device and inode, so that any path to the same file counts.
void note_wav_open(WavRole role, dev_t device, ino_t inode);
void note_wav_closed(WavRole role, dev_t device, ino_t inode);
// False when path names no existing file.
bool is_wav_open(WavRole role, const std::string& path);

}  // namespace host
