// A record of what the program did to the machine, for tests that check
// orders and times: port reads and writes, vector changes (through DOS or
// Machine::set_vector), direct writes into the vector table at
// 0000:0000-03FFh, software interrupts and served hardware interrupts.
// Each event carries the machine time at which it happened.
//
// Off until started:
//   pc::Trace& trace = session.machine.trace();
//   trace.start();
//   ... run ...
//   for (const pc::TraceEvent& e : trace.events())
//       if (e.kind == pc::TraceEvent::Kind::port_write) ... e.number (port), e.value
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/cpu.h"

namespace pc {

struct TraceEvent {
    enum class Kind {
        port_read,           // number: port, value: the byte read
        port_write,          // number: port, value: the byte written
        vector_set,          // number: vector, target: the new handler
        vector_table_write,  // number: physical address, value: the byte
        software_interrupt,  // number: vector, value: AX on entry
        hardware_interrupt,  // number: vector served
    };
    Kind kind;
    std::uint32_t number = 0;
    std::uint16_t value = 0;
    FarPtr target{};
    Picoseconds time = 0;

    friend bool operator==(const TraceEvent&, const TraceEvent&) = default;
};

class Trace {
public:
    void start() { m_on = true; }
    void stop() { m_on = false; }
    bool on() const { return m_on; }
    const std::vector<TraceEvent>& events() const { return m_events; }

    void set_clock(std::function<Picoseconds()> now) { m_now = std::move(now); }
    void add(TraceEvent event)
    {
        event.time = m_now ? m_now() : 0;
        m_events.push_back(event);
    }

private:
    bool m_on = false;
    std::vector<TraceEvent> m_events;
    std::function<Picoseconds()> m_now;
};

}  // namespace pc
