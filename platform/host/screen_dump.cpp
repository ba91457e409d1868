#include "platform/host/screen_dump.h"

#include <cstdio>
#include <utility>

namespace host {

ScreenDump::ScreenDump(std::string path) : m_path(std::move(path))
{
    if (std::FILE* file = std::fopen(m_path.c_str(), "wb"))
        std::fclose(file);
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
