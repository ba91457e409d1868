/*
 * Fills a table of winmm's functions on first use and hands the same table to every caller. The
 * result of that one attempt, good or bad, is kept for the process, so a failure is reported again
 * with the same reason and not retried. Callers get either a complete table or null, and so need
 * not check single entries.
 */
#include "platform/host/audio/windows_winmm_library.h"

#include "platform/host/audio/windows_system_library.h"

namespace host::winmm {

namespace {

// functions may be used only where ok is true; otherwise why holds the reason.
struct Loaded {
    Library functions{};
    bool ok = false;
    std::string why;
};

Loaded load()
{
    Loaded loaded;
    HMODULE module = load_system_library(L"winmm.dll");
    if (module == nullptr) {
        loaded.why = "winmm.dll cannot be loaded: Windows error " + std::to_string(GetLastError());
        return loaded;
    }
    Library& f = loaded.functions;
    // The chain stops at the first missing name, leaving the later entries null, so a partly
    // filled table must not be given out.
    const bool all = find_entry(module, "waveOutGetNumDevs", f.wave_out_get_num_devs) &&
                     find_entry(module, "waveOutGetDevCapsW", f.wave_out_get_dev_caps) &&
                     find_entry(module, "waveOutOpen", f.wave_out_open) &&
                     find_entry(module, "waveOutPrepareHeader", f.wave_out_prepare_header) &&
                     find_entry(module, "waveOutUnprepareHeader", f.wave_out_unprepare_header) &&
                     find_entry(module, "waveOutWrite", f.wave_out_write) &&
                     find_entry(module, "waveOutReset", f.wave_out_reset) &&
                     find_entry(module, "waveOutClose", f.wave_out_close) &&
                     find_entry(module, "waveOutGetErrorTextW", f.wave_out_get_error_text) &&
                     find_entry(module, "waveOutMessage", f.wave_out_message) &&
                     find_entry(module, "waveInGetNumDevs", f.wave_in_get_num_devs) &&
                     find_entry(module, "waveInGetDevCapsW", f.wave_in_get_dev_caps) &&
                     find_entry(module, "waveInOpen", f.wave_in_open) &&
                     find_entry(module, "waveInPrepareHeader", f.wave_in_prepare_header) &&
                     find_entry(module, "waveInUnprepareHeader", f.wave_in_unprepare_header) &&
                     find_entry(module, "waveInAddBuffer", f.wave_in_add_buffer) &&
                     find_entry(module, "waveInStart", f.wave_in_start) &&
                     find_entry(module, "waveInReset", f.wave_in_reset) &&
                     find_entry(module, "waveInClose", f.wave_in_close) &&
                     find_entry(module, "waveInGetErrorTextW", f.wave_in_get_error_text);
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
    // Initialized once even if several threads call at the same time. The module is never freed,
    // so the pointers in the table stay good and a caller may keep the returned address.
    static const Loaded loaded = load();
    if (!loaded.ok) {
        why = loaded.why;
        return nullptr;
    }
    return &loaded.functions;
}

}  // namespace host::winmm
