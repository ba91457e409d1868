// Everything one run of a program owns below the seam: the settings, the
// machine and DOS. Making a Session makes its DOS current; tests
// make a fresh one each.
#pragma once

#include "platform/dos/dos.h"
#include "platform/pc/machine.h"
#include "platform/pc/memory.h"
#include "platform/pc/settings.h"

namespace dos {

class Session {
public:
    explicit Session(const pc::Settings& settings);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    pc::Settings settings;
    pc::PhysicalMemory memory;
    pc::Machine machine;
    Dos dos;
};

}  // namespace dos
