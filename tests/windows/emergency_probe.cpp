// A program for the emergency actions' test: registers an action that
// writes "written" to the file named by its first argument, then ends as
// its second argument says: "exit" (exit code 3) or "crash" (a write
// through a null pointer).
#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/host/files/windows_paths.h"
#include "platform/host/signals/emergency_actions.h"

namespace {

void write_mark(void* context)
{
    const std::wstring& path = *static_cast<const std::wstring*>(context);
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, "written", 7, &written, nullptr);
    CloseHandle(file);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    static const std::wstring path = *host::windows_path(argv[1]);
    if (host::add_emergency_action(write_mark, const_cast<std::wstring*>(&path)) < 0)
        return 2;
    if (std::string(argv[2]) == "crash")
        *static_cast<volatile int*>(nullptr) = 1;
    std::exit(3);
}
