/*
 * Binds ALSA's PCM functions with dlopen and dlsym and hands them out as one table of function
 * pointers. The first call of library() does the loading, and its outcome, good or bad, stays in a
 * function-local static. Later calls only read that outcome, so a failed load is not tried again
 * and gives the same reason each time.
 */
#include "platform/host/audio/linux_alsa_library.h"

#include <dlfcn.h>

namespace host::alsa {

namespace {

using ErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);

void ignore_library_error(const char*, int, const char*, int, const char*, ...) {}

// Function is deduced from the pointer passed in, so the cast takes the type declared there. That
// declaration must match the C function exactly, as dlsym knows only the name.
template <typename Function>
bool find(void* handle, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

struct Loaded {
    Library functions {};
    bool ok = false;
    std::string why;
};

Loaded load()
{
    Loaded loaded;
    void* handle = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror may return null, and a std::string must not be built from a null pointer.
        const char* reason = dlerror();
        loaded.why = reason != nullptr ? reason : "libasound.so.2 cannot be loaded";
        return loaded;
    }
    Library& f = loaded.functions;
    int (*set_error_handler)(ErrorHandler) = nullptr;
    // The chain stops at the first name not found and leaves the later pointers null, so the table
    // is usable only when all is true.
    const bool all = find(handle, "snd_pcm_open", f.pcm_open) && find(handle, "snd_pcm_nonblock", f.pcm_nonblock) &&
                     find(handle, "snd_pcm_set_params", f.pcm_set_params) &&
                     find(handle, "snd_pcm_get_params", f.pcm_get_params) &&
                     find(handle, "snd_pcm_hw_params_malloc", f.hw_params_malloc) &&
                     find(handle, "snd_pcm_hw_params_free", f.hw_params_free) &&
                     find(handle, "snd_pcm_hw_params_any", f.hw_params_any) &&
                     find(handle, "snd_pcm_hw_params_set_rate_resample", f.hw_params_set_rate_resample) &&
                     find(handle, "snd_pcm_hw_params_set_format", f.hw_params_set_format) &&
                     find(handle, "snd_pcm_hw_params_set_channels", f.hw_params_set_channels) &&
                     find(handle, "snd_pcm_hw_params_get_rate_max", f.hw_params_get_rate_max) &&
                     find(handle, "snd_pcm_readi", f.pcm_readi) && find(handle, "snd_pcm_writei", f.pcm_writei) &&
                     find(handle, "snd_pcm_recover", f.pcm_recover) && find(handle, "snd_pcm_drain", f.pcm_drain) &&
                     find(handle, "snd_pcm_close", f.pcm_close) && find(handle, "snd_strerror", f.strerror) &&
                     find(handle, "snd_lib_error_set_handler", set_error_handler);
    if (!all) {
        loaded.why = "libasound.so.2 lacks a function it should have";
        return loaded;  // the library stays loaded; it is used by nothing
    }
    // Has to come after the check above, since the pointer is null when its lookup failed or was
    // never reached.
    set_error_handler(ignore_library_error);
    loaded.ok = true;
    return loaded;
}

}  // namespace

const Library* library(std::string& why)
{
    static const Loaded loaded = load();
    if (!loaded.ok) {
        why = loaded.why;
        return nullptr;
    }
    return &loaded.functions;
}

}  // namespace host::alsa
