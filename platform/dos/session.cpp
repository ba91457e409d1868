/*
 * Makes the machine and DOS current once every member exists, and clears both before they are
 * destroyed.
 */
#include "platform/dos/session.h"

namespace dos {

Session::Session(const pc::Settings& settings_) : settings(settings_), machine(memory), dos(settings, memory)
{
    pc::make_current(&machine);
    make_current(&dos);
}

Session::~Session()
{
    make_current(nullptr);
    pc::make_current(nullptr);
}

}  // namespace dos
