#include "platform/host/files/windows_device_paths.h"

#include <algorithm>
#include <cwctype>

namespace host {

namespace {

bool starts_without_case(const std::wstring& text, const std::wstring& start)
{
    return text.size() >= start.size() &&
           std::equal(start.begin(), start.end(), text.begin(),
                      [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
}

// A disk or a volume as one name of the device space: "C:", "PhysicalDrive0",
// "Harddisk0Partition1", "CdRom0", "Volume{...}" (the volume's root folder,
// "Volume{...}\", is a folder).
bool names_a_disk(const std::wstring& name)
{
    if (name.find(L'\\') != std::wstring::npos)
        return false;
    if (name.size() == 2 && name[1] == L':')
        return true;
    for (const wchar_t* disk : {L"PhysicalDrive", L"Harddisk", L"CdRom", L"Volume{"}) {
        if (starts_without_case(name, disk))
            return true;
    }
    return false;
}

}  // namespace

std::optional<FileKind> device_space_kind(const std::wstring& windows_path)
{
    if (!starts_without_case(windows_path, L"\\\\.\\") && !starts_without_case(windows_path, L"\\\\?\\"))
        return std::nullopt;
    const std::wstring name = windows_path.substr(4);
    if (starts_without_case(name, L"pipe\\"))
        return FileKind::fifo;
    if (names_a_disk(name))
        return FileKind::block_device;
    // A device of the kernel's own names, "GLOBALROOT\Device\HarddiskVolume1".
    if (starts_without_case(name, L"GLOBALROOT\\Device\\") &&
        std::count(name.begin(), name.end(), L'\\') == 2)
        return FileKind::block_device;
    return std::nullopt;
}

}  // namespace host
