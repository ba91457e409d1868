#include "platform/host/audio/windows_winmm_library.h"

namespace host::winmm {

namespace {

template <typename Function>
bool find(HMODULE module, const char* name, Function& function)
{
    // Through the type that stands for any function, since the entry
    // point's own type is not GetProcAddress's.
    function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
    return function != nullptr;
}

struct Loaded {
    Library functions{};
    bool ok = false;
    std::string why;
};

Loaded load()
{
    Loaded loaded;
    // From the system folder only, never from the program's or the
    // current folder.
    HMODULE module = LoadLibraryExW(L"winmm.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr) {
        loaded.why = "winmm.dll cannot be loaded: Windows error " + std::to_string(GetLastError());
        return loaded;
    }
    Library& f = loaded.functions;
    const bool all = find(module, "waveOutGetNumDevs", f.wave_out_get_num_devs) &&
                     find(module, "waveOutGetDevCapsW", f.wave_out_get_dev_caps) &&
                     find(module, "waveOutOpen", f.wave_out_open) &&
                     find(module, "waveOutPrepareHeader", f.wave_out_prepare_header) &&
                     find(module, "waveOutUnprepareHeader", f.wave_out_unprepare_header) &&
                     find(module, "waveOutWrite", f.wave_out_write) && find(module, "waveOutReset", f.wave_out_reset) &&
                     find(module, "waveOutClose", f.wave_out_close) &&
                     find(module, "waveOutGetErrorTextW", f.wave_out_get_error_text) &&
                     find(module, "waveOutMessage", f.wave_out_message) &&
                     find(module, "waveInGetNumDevs", f.wave_in_get_num_devs) &&
                     find(module, "waveInGetDevCapsW", f.wave_in_get_dev_caps) &&
                     find(module, "waveInOpen", f.wave_in_open) &&
                     find(module, "waveInPrepareHeader", f.wave_in_prepare_header) &&
                     find(module, "waveInUnprepareHeader", f.wave_in_unprepare_header) &&
                     find(module, "waveInAddBuffer", f.wave_in_add_buffer) &&
                     find(module, "waveInStart", f.wave_in_start) && find(module, "waveInReset", f.wave_in_reset) &&
                     find(module, "waveInClose", f.wave_in_close) &&
                     find(module, "waveInGetErrorTextW", f.wave_in_get_error_text);
    if (!all) {
        loaded.why = "winmm.dll lacks a function it should have";
        return loaded;  // the library stays loaded; it is used by nothing
    }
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

}  // namespace host::winmm
