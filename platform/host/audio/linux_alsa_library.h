// The few entry points of ALSA's libasound that the host audio uses, loaded
// at run time so that the build needs no ALSA development files and a
// machine without the library still runs (with silence and no output).
//
// The declarations follow the library's documented C interface: enums are
// passed as int, snd_pcm_uframes_t is unsigned long, snd_pcm_sframes_t long.
#pragma once

#include <string>

namespace host::alsa {

struct Pcm;       // snd_pcm_t
struct HwParams;  // snd_pcm_hw_params_t

constexpr int kStreamPlayback = 0;
constexpr int kStreamCapture = 1;
constexpr int kOpenNonblocking = 1;
constexpr int kFormatU8 = 1;
constexpr int kFormatS16LittleEndian = 2;
constexpr int kAccessReadWriteInterleaved = 3;

struct Library {
    int (*pcm_open)(Pcm** pcm, const char* name, int stream, int mode);
    int (*pcm_nonblock)(Pcm* pcm, int nonblock);
    int (*pcm_set_params)(Pcm* pcm, int format, int access, unsigned channels, unsigned rate_hz,
                          int soft_resample, unsigned latency_us);
    int (*pcm_get_params)(Pcm* pcm, unsigned long* buffer_frames, unsigned long* period_frames);
    int (*hw_params_malloc)(HwParams** params);
    void (*hw_params_free)(HwParams* params);
    int (*hw_params_any)(Pcm* pcm, HwParams* params);
    int (*hw_params_set_rate_resample)(Pcm* pcm, HwParams* params, unsigned resample);
    int (*hw_params_set_format)(Pcm* pcm, HwParams* params, int format);
    int (*hw_params_set_channels)(Pcm* pcm, HwParams* params, unsigned channels);
    int (*hw_params_get_rate_max)(const HwParams* params, unsigned* rate_hz, int* direction);
    long (*pcm_readi)(Pcm* pcm, void* frames, unsigned long count);
    long (*pcm_writei)(Pcm* pcm, const void* frames, unsigned long count);
    int (*pcm_recover)(Pcm* pcm, int error, int silent);
    int (*pcm_drain)(Pcm* pcm);
    int (*pcm_close)(Pcm* pcm);
    const char* (*strerror)(int error);
};

// Loaded once per process, with the library's own error printer silenced
// (we report failures in one line of ours). Null when it cannot be loaded;
// why then says so.
const Library* library(std::string& why);

}  // namespace host::alsa
