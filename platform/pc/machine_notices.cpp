/*
 * Routes each notice to exactly one place: the listener if one is set, else standard error, where
 * the newline is added.
 */
#include "platform/pc/machine_notices.h"

#include <cstdio>

namespace pc {

namespace {
seams::Notify<const std::string&> g_on_machine_notice;
}

seams::Notify<const std::string&>& on_machine_notice() { return g_on_machine_notice; }

void machine_notice(const std::string& line)
{
    if (g_on_machine_notice)
        g_on_machine_notice(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace pc
