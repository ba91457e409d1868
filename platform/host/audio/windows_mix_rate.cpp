#include "platform/host/audio/windows_mix_rate.h"

// mmdeviceapi.h and audioclient.h need what windows.h and objbase.h
// declare; mmddk.h names the driver messages that give a device's
// endpoint.
#include <windows.h>
#include <objbase.h>
#include <audioclient.h>
#include <mmddk.h>
#include <mmdeviceapi.h>

#include <cwchar>
#include <optional>
#include <string>

#include "platform/host/audio/windows_system_library.h"

namespace host {

namespace {

struct Com {
    decltype(&::CoInitializeEx) initialize;
    decltype(&::CoUninitialize) uninitialize;
    decltype(&::CoCreateInstance) create_instance;
    decltype(&::CoTaskMemFree) free_memory;
};

// Loaded once per process; null where it cannot be.
const Com* com()
{
    static const std::optional<Com> loaded = []() -> std::optional<Com> {
        const HMODULE module = load_system_library(L"ole32.dll");
        Com functions{};
        if (module == nullptr || !find_entry(module, "CoInitializeEx", functions.initialize) ||
            !find_entry(module, "CoUninitialize", functions.uninitialize) ||
            !find_entry(module, "CoCreateInstance", functions.create_instance) ||
            !find_entry(module, "CoTaskMemFree", functions.free_memory))
            return std::nullopt;
        return functions;
    }();
    return loaded ? &*loaded : nullptr;
}

// Releases a COM object at the end of its scope.
template <class Interface>
struct Held {
    Interface* object = nullptr;
    ~Held()
    {
        if (object != nullptr)
            object->Release();
    }
};

// The engine's name of a waveOut device's endpoint.
std::optional<std::wstring> endpoint_id(const winmm::Library& winmm, UINT wave_out_id)
{
    const auto device = reinterpret_cast<HWAVEOUT>(static_cast<UINT_PTR>(wave_out_id));
    // With the terminating null. Windows writes a ULONG here, Wine a whole
    // pointer's width: the rest stays 0 where it writes less.
    ULONG_PTR size_bytes = 0;
    if (winmm.wave_out_message(device, DRV_QUERYFUNCTIONINSTANCEIDSIZE, reinterpret_cast<DWORD_PTR>(&size_bytes), 0) !=
            MMSYSERR_NOERROR ||
        size_bytes < sizeof(wchar_t))
        return std::nullopt;
    std::wstring id(size_bytes / sizeof(wchar_t), L'\0');
    if (winmm.wave_out_message(device, DRV_QUERYFUNCTIONINSTANCEID, reinterpret_cast<DWORD_PTR>(id.data()),
                               size_bytes) != MMSYSERR_NOERROR)
        return std::nullopt;
    id.resize(std::wcslen(id.c_str()));
    return id;
}

std::optional<unsigned> mix_rate_hz(const Com& com, const winmm::Library& winmm, UINT wave_out_id)
{
    Held<IMMDeviceEnumerator> enumerator;
    if (FAILED(com.create_instance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                                   reinterpret_cast<void**>(&enumerator.object))))
        return std::nullopt;
    Held<IMMDevice> device;
    if (wave_out_id == WAVE_MAPPER) {
        if (FAILED(enumerator.object->GetDefaultAudioEndpoint(eRender, eConsole, &device.object)))
            return std::nullopt;
    } else {
        const std::optional<std::wstring> id = endpoint_id(winmm, wave_out_id);
        if (!id || FAILED(enumerator.object->GetDevice(id->c_str(), &device.object)))
            return std::nullopt;
    }
    Held<IAudioClient> client;
    if (FAILED(device.object->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr,
                                       reinterpret_cast<void**>(&client.object))))
        return std::nullopt;
    WAVEFORMATEX* format = nullptr;
    if (FAILED(client.object->GetMixFormat(&format)))
        return std::nullopt;
    const unsigned rate_hz = format->nSamplesPerSec;
    com.free_memory(format);
    return rate_hz > 0 ? std::optional(rate_hz) : std::nullopt;
}

}  // namespace

std::optional<unsigned> shared_mix_rate_hz(const winmm::Library& winmm, UINT wave_out_id)
{
    const Com* functions = com();
    if (functions == nullptr)
        return std::nullopt;
    // A thread that has COM in another mode already keeps it; COM serves
    // it as it is.
    const HRESULT initialized = functions->initialize(nullptr, COINIT_MULTITHREADED);
    if (FAILED(initialized) && initialized != RPC_E_CHANGED_MODE)
        return std::nullopt;
    const std::optional<unsigned> rate_hz = mix_rate_hz(*functions, winmm, wave_out_id);
    if (SUCCEEDED(initialized))
        functions->uninitialize();
    return rate_hz;
}

}  // namespace host
