#include "platform/host/screen_dump.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host {

std::unique_ptr<ScreenDump> ScreenDump::create(const std::string& path, std::string& error)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    std::fclose(file);
    return std::unique_ptr<ScreenDump>(new ScreenDump(path));
}

void ScreenDump::record(const std::string& screen)
{
    if (screen == m_last)
        return;
    m_last = screen;
    if (std::FILE* file = std::fopen(m_path.c_str(), "ab")) {
        std::fwrite(screen.data(), 1, screen.size(), file);
        std::fputs("\f\n", file);
        std::fclose(file);
    }
}

}  // namespace host
