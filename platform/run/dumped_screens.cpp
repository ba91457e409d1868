#include "platform/run/dumped_screens.h"

namespace run {

std::string DumpedScreens::open(const std::string& path, host::RunFiles& run_files)
{
    std::string why;
    m_dump = devices::ScreenDump::create(path, run_files, why);
    return m_dump ? "" : "VPC_SCREEN_DUMP: " + why;
}

void DumpedScreens::keyboard_waits()
{
    // Only a text screen that the program drew is dumped.
    if (m_dump && m_bios.video().used())
        m_dump->record(m_bios.video().screen_text());
}

}  // namespace run
