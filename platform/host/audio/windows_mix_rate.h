// The rate at which Windows' audio engine mixes a waveOut device's sound
// in shared mode, as every waveOut stream is played: a stream at that rate
// reaches the device without a rate conversion, one at any other rate is
// resampled by the engine. Asked of the engine (through COM, from ole32.dll
// loaded at run time), since winmm does not tell it.
#pragma once

#include <optional>

#include "platform/host/audio/windows_winmm_library.h"

namespace host {

// For a waveOut device number or WAVE_MAPPER (the default device); none
// where Windows does not say.
std::optional<unsigned> shared_mix_rate_hz(const winmm::Library& winmm, UINT wave_out_id);

}  // namespace host
