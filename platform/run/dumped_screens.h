// The screen dump behind VPC_SCREEN_DUMP, a file of the run: the text
// screen each time the BIOS waits for a key, where the program drew one.
#pragma once

#include <memory>
#include <string>

#include "platform/bios/bios.h"
#include "platform/devices/screen_dump.h"
#include "platform/host/files/run_files.h"

namespace run {

class DumpedScreens {
public:
    explicit DumpedScreens(bios::RomBios& bios) : m_bios(bios) {}

    // The one line that refuses the run where the file cannot be had;
    // empty when it opened.
    std::string open(const std::string& path, host::RunFiles& run_files);
    // The BIOS waits for a key.
    void keyboard_waits();

private:
    bios::RomBios& m_bios;
    std::unique_ptr<devices::ScreenDump> m_dump;
};

}  // namespace run
