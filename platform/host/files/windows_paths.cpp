#include "platform/host/files/windows_paths.h"

#include <windows.h>

#include <algorithm>

namespace host {

std::optional<std::wstring> windows_path(const std::string& path)
{
    if (path.empty())
        return std::wstring();
    const int source_size = static_cast<int>(path.size());
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), source_size, nullptr, 0);
    if (size <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), source_size, wide.data(), size);
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    // A root at the face ("C:", "//server/share") is the same root with
    // Windows's "\" at its end: "C:" alone would be C:'s current folder.
    // The device spaces' names ("\\.\C:", a volume) stay as they are.
    const bool drive_root = wide.size() == 2 && wide[1] == L':';
    const bool device_space = wide.size() > 3 && (wide[2] == L'.' || wide[2] == L'?') && wide[3] == L'\\';
    const bool share_root = wide.size() > 2 && wide.compare(0, 2, L"\\\\") == 0 && !device_space &&
                            std::count(wide.begin() + 2, wide.end(), L'\\') == 1 && wide.back() != L'\\';
    if (drive_root || share_root)
        wide += L'\\';
    return wide;
}

std::string utf8_text(const std::wstring& wide)
{
    if (wide.empty())
        return std::string();
    const int source_size = static_cast<int>(wide.size());
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), source_size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), source_size, text.data(), size, nullptr, nullptr);
    return text;
}

std::string face_path(const std::wstring& path)
{
    std::string text = utf8_text(path);
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

}  // namespace host
