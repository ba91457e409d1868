// The waveform entry points of Windows' winmm.dll that the host audio
// uses, loaded at run time, so that the programs start on a Windows
// without it (with silence and no output, as where no device opens). The
// function types are those the Windows headers declare.
#pragma once

// mmsystem.h needs what windows.h declares.
#include <windows.h>
#include <mmsystem.h>

#include <string>

namespace host::winmm {

struct Library {
    decltype(&::waveOutGetNumDevs) wave_out_get_num_devs;
    decltype(&::waveOutGetDevCapsW) wave_out_get_dev_caps;
    decltype(&::waveOutOpen) wave_out_open;
    decltype(&::waveOutPrepareHeader) wave_out_prepare_header;
    decltype(&::waveOutUnprepareHeader) wave_out_unprepare_header;
    decltype(&::waveOutWrite) wave_out_write;
    decltype(&::waveOutReset) wave_out_reset;
    decltype(&::waveOutClose) wave_out_close;
    decltype(&::waveOutGetErrorTextW) wave_out_get_error_text;
    decltype(&::waveOutMessage) wave_out_message;
    decltype(&::waveInGetNumDevs) wave_in_get_num_devs;
    decltype(&::waveInGetDevCapsW) wave_in_get_dev_caps;
    decltype(&::waveInOpen) wave_in_open;
    decltype(&::waveInPrepareHeader) wave_in_prepare_header;
    decltype(&::waveInUnprepareHeader) wave_in_unprepare_header;
    decltype(&::waveInAddBuffer) wave_in_add_buffer;
    decltype(&::waveInStart) wave_in_start;
    decltype(&::waveInReset) wave_in_reset;
    decltype(&::waveInClose) wave_in_close;
    decltype(&::waveInGetErrorTextW) wave_in_get_error_text;
};

// Loaded once per process from the system folder. Null when it cannot be
// loaded; why then says so.
const Library* library(std::string& why);

}  // namespace host::winmm
