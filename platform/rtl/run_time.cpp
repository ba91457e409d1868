/*
 * Holds the pointer through which library functions reach the running program's state.
 */
#include "platform/rtl/run_time.h"

#include <cassert>

namespace rtl {

namespace {
RunTime* g_current = nullptr;
}

RunTime& current()
{
    // A run time must have been made current before this call.
    assert(g_current != nullptr);
    return *g_current;
}

void make_current(RunTime* run_time) { g_current = run_time; }

}  // namespace rtl
