/*
 * Picks the port writes out of the recorded events, in recorded order, as a separate list of port
 * and byte pairs.
 */
#include "platform/pc/trace.h"

namespace pc {

std::vector<std::pair<std::uint16_t, std::uint8_t>> Trace::port_writes() const
{
    std::vector<std::pair<std::uint16_t, std::uint8_t>> writes;
    for (const TraceEvent& e : m_events) {
        if (e.kind == TraceEvent::Kind::port_write)
            writes.emplace_back(static_cast<std::uint16_t>(e.number), static_cast<std::uint8_t>(e.value));
    }
    return writes;
}

}  // namespace pc
