#include "platform/host/time/monotonic_clock.h"

#include <time.h>

#include <atomic>

namespace host {

namespace {

// The stops so far, which running time leaves out.
std::atomic<std::int64_t> g_stopped_ns{0};
static_assert(std::atomic<std::int64_t>::is_always_lock_free);

}  // namespace

std::int64_t monotonic_ns()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

std::int64_t running_ns() { return monotonic_ns() - g_stopped_ns.load(); }

void leave_out_stop(std::int64_t nanoseconds) { g_stopped_ns.fetch_add(nanoseconds); }

}  // namespace host
