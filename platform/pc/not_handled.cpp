/*
 * Keeps a list of distinct messages: the first arrival of a text is stored and passed on as a
 * notice, repeats are dropped until the log is cleared.
 */
#include "platform/pc/not_handled.h"

#include <algorithm>

#include "platform/pc/machine_notices.h"

namespace pc {

namespace {
std::vector<std::string> g_log;
}

void log_not_handled(const std::string& what)
{
    if (std::find(g_log.begin(), g_log.end(), what) != g_log.end())
        return;
    g_log.push_back(what);
    machine_notice("virtual machine: not handled: " + what);
}

const std::vector<std::string>& not_handled_log() { return g_log; }

void clear_not_handled_log() { g_log.clear(); }

}  // namespace pc
