// A library of Windows' own loaded at run time, so that a program still
// runs on a Windows without it: from the system folder only, never from the
// program's or the current folder, and its entry points by name.
#pragma once

#include <windows.h>

namespace host {

// Null where the library cannot be loaded (GetLastError says why).
inline HMODULE load_system_library(const wchar_t* name)
{
    return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// False where the library has no such entry point.
template <typename Function>
bool find_entry(HMODULE module, const char* name, Function& function)
{
    // Through the type that stands for any function, since the entry
    // point's own type is not GetProcAddress's.
    function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
    return function != nullptr;
}

}  // namespace host
