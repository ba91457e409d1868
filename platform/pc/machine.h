// The core of the virtual machine: its memory, the port bus, code
// addresses of handlers, the vector table at 0000:0000, the interrupt flag
// and the delivery of hardware interrupts. Chips and the BIOS attach
// themselves to it; the free functions of cpu.h act on the current machine.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/pc/cpu.h"
#include "platform/pc/interrupt_vectors.h"
#include "platform/pc/memory.h"
#include "platform/pc/memory_map.h"
#include "platform/pc/trace.h"

namespace pc {

// The BIOS's IRET that every vector points at until something else is set.
inline constexpr FarPtr kDummyIret{kRomSegment, 0xFF53};

class Machine {
public:
    explicit Machine(PhysicalMemory& memory);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    PhysicalMemory& memory() { return m_memory; }

    using PortRead = std::function<std::uint8_t(std::uint16_t port)>;
    using PortWrite = std::function<void(std::uint16_t port, std::uint8_t value)>;
    // An unmapped port reads FFh and ignores writes.
    void map_ports(std::uint16_t first, std::uint16_t last, PortRead read, PortWrite write);
    std::uint8_t in(std::uint16_t port);
    void out(std::uint16_t port, std::uint8_t value);

    // Handler code at a code address: the next free one in the code area
    // of the segment given (kDosCodeSegment or kProgramCodeSegment; see
    // memory_map.h), 16 bytes each. An area that is full stops the machine
    // with one line on standard error rather than placing code over other
    // code or over conventional memory.
    FarPtr install_handler(Handler handler, std::uint16_t segment = kProgramCodeSegment);
    // Handler code at a fixed address (the ROM BIOS's entry points).
    void install_handler_at(FarPtr address, Handler handler);
    // Runs the code at an address; where there is none it acts as an IRET.
    void call(FarPtr target, Regs& regs);

    FarPtr vector(std::uint8_t number) const;
    void set_vector(std::uint8_t number, FarPtr target);

    // INT n: through the vector table, with the interrupt flag clear inside.
    void interrupt(std::uint8_t number, Regs& regs);

    void cli() { m_interrupts_enabled = false; }
    void sti();
    bool interrupts_enabled() const { return m_interrupts_enabled; }

    // The interrupt controller's acknowledge cycle: the vector of the request
    // to serve now, or none.
    void set_interrupt_acknowledge(std::function<std::optional<std::uint8_t>()> acknowledge)
    {
        m_acknowledge = std::move(acknowledge);
    }
    // Serves pending hardware interrupts while the interrupt flag is set.
    void deliver_interrupts();

    // What one turn of a polling loop does: the clock lets time run.
    void set_pause_action(std::function<void()> action) { m_pause_action = std::move(action); }
    void pause();

    Trace& trace() { return m_trace; }

private:
    PhysicalMemory& m_memory;
    struct PortRange {
        std::uint16_t first, last;
        PortRead read;
        PortWrite write;
    };
    std::vector<PortRange> m_ports;
    std::map<std::uint32_t, Handler> m_code;
    std::map<std::uint16_t, std::uint16_t> m_next_offset;
    bool m_interrupts_enabled = true;
    bool m_delivering = false;
    std::function<std::optional<std::uint8_t>()> m_acknowledge;
    std::function<void()> m_pause_action;
    Trace m_trace;
};

// The machine that the running program sees.
Machine& machine();
void make_current(Machine* machine);

}  // namespace pc
