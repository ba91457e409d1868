/*
 * Carries out what a program asks of the hardware: port access, interrupts, vectors and calls to
 * handler code. The free functions at the end forward to the current machine, so make_current must
 * come before them. Handlers are kept by physical address and vectors in the machine's memory; an
 * interrupt reads the vector and calls what is stored at its target. Port access, sti, pause and
 * the return of a software interrupt each finish by delivering pending hardware interrupts, which
 * run on the caller's own thread.
 */
#include "platform/pc/machine.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "platform/pc/machine_notices.h"

namespace pc {

namespace {

Machine* g_machine = nullptr;

// Puts a flag back when its scope ends, also when a handler ends the
// program: the clean-up that follows runs as the foreground did.
class Restore {
public:
    // The value to put back is given by the caller and need not be the flag's present one.
    Restore(bool& flag, bool value) : m_flag(flag), m_value(value) {}
    ~Restore() { m_flag = m_value; }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

private:
    bool& m_flag;
    bool m_value;
};

}  // namespace

Machine& machine()
{
    assert(g_machine != nullptr);
    return *g_machine;
}

void make_current(Machine* m) { g_machine = m; }

Machine::Machine(PhysicalMemory& memory) : m_memory(memory)
{
    // Gives each of the 256 vectors a defined target, so an interrupt nobody has hooked does not
    // jump to whatever the memory held.
    for (int number = 0; number < 256; ++number)
        set_vector(static_cast<std::uint8_t>(number), kDummyIret);
}

void Machine::map_ports(std::uint16_t first, std::uint16_t last, PortRead read, PortWrite write)
{
    m_ports.push_back({first, last, std::move(read), std::move(write)});
}

std::uint8_t Machine::in(std::uint16_t port)
{
    std::uint8_t value = 0xFF;
    for (const PortRange& range : m_ports) {
        // The first matching range that has a read function answers; one without is passed over,
        // and a port nobody reads gives FFh.
        if (port >= range.first && port <= range.last && range.read) {
            value = range.read(port);
            break;
        }
    }
    if (m_trace.on())
        m_trace.add({TraceEvent::Kind::port_read, port, value});
    // Delivered after the value is taken, so a handler that reads the same port cannot change what
    // this call returns.
    deliver_interrupts();
    return value;
}

void Machine::out(std::uint16_t port, std::uint8_t value)
{
    if (m_trace.on())
        m_trace.add({TraceEvent::Kind::port_write, port, value});
    for (const PortRange& range : m_ports) {
        if (port >= range.first && port <= range.last && range.write) {
            range.write(port, value);
            break;
        }
    }
    deliver_interrupts();
}

FarPtr Machine::install_handler(Handler handler, std::uint16_t segment)
{
    constexpr std::uint16_t kHandlerBytes = 0x10;
    assert(segment == kDosCodeSegment || segment == kProgramCodeSegment);
    const std::uint32_t area_end = segment == kDosCodeSegment ? kDosCodeEnd : kProgramCodeEnd;
    std::uint16_t& next = m_next_offset[segment];
    const FarPtr address{segment, next};
    // A slot of 16 bytes may end exactly at the end of the area, but not beyond it.
    if (address.physical() + kHandlerBytes > area_end) {
        char line[64];
        std::snprintf(line, sizeof line, "virtual machine: the handler code area at %04X:0000 is full",
                      static_cast<unsigned>(segment));
        machine_notice(line);
        std::abort();
    }
    next = static_cast<std::uint16_t>(next + kHandlerBytes);
    install_handler_at(address, std::move(handler));
    return address;
}

// Keyed by physical address, so 1234:0010 and 1235:0000 (both 12350h) name the same code, and a
// second handler placed there replaces the first.
void Machine::install_handler_at(FarPtr address, Handler handler) { m_code[address.physical()] = std::move(handler); }

void Machine::call(FarPtr target, Regs& regs)
{
    const auto it = m_code.find(target.physical());
    // A target without code acts like a bare IRET: the registers come back unchanged.
    if (it == m_code.end())
        return;
    // Copied, so that code which replaces itself while it runs stays valid.
    const Handler handler = it->second;
    handler(regs);
}

FarPtr Machine::vector(std::uint8_t number) const
{
    const std::uint32_t entry = vector_entry(number);
    // The offset lies first: vector 08h has its offset at 20h and its segment at 22h from the
    // table's start.
    return FarPtr{m_memory.read16(entry + 2), m_memory.read16(entry)};
}

void Machine::set_vector(std::uint8_t number, FarPtr target)
{
    if (m_trace.on())
        m_trace.add({TraceEvent::Kind::vector_set, number, 0, target});
    const std::uint32_t entry = vector_entry(number);
    m_memory.write16(entry, target.offset);
    m_memory.write16(entry + 2, target.segment);
}

void Machine::interrupt(std::uint8_t number, Regs& regs)
{
    if (m_trace.on())
        m_trace.add({TraceEvent::Kind::software_interrupt, number, regs.ax});
    {
        // The inner scope puts the caller's flag back before delivery below, even if the handler
        // called sti; a caller that had interrupts off therefore gets none on return.
        const Restore restore_flag(m_interrupts_enabled, m_interrupts_enabled);
        m_interrupts_enabled = false;
        call(vector(number), regs);
    }
    deliver_interrupts();
}

void Machine::sti()
{
    m_interrupts_enabled = true;
    deliver_interrupts();
}

void Machine::deliver_interrupts()
{
    // A handler's own port access or sti comes back here and returns at once, so hardware handlers
    // do not nest; the loop below picks up what is still pending.
    if (m_delivering || !m_acknowledge)
        return;
    m_delivering = true;
    const Restore end_of_delivery(m_delivering, false);
    while (m_interrupts_enabled) {
        const std::optional<std::uint8_t> number = m_acknowledge();
        if (!number)
            break;
        // The handler runs with the interrupt flag clear; its IRET sets it.
        if (m_trace.on())
            m_trace.add({TraceEvent::Kind::hardware_interrupt, *number});
        // Fresh registers: the handler sees zeros, not the interrupted program's values, and what
        // it leaves in them is dropped.
        Regs regs;
        const Restore iret(m_interrupts_enabled, true);
        m_interrupts_enabled = false;
        call(vector(*number), regs);
    }
}

void Machine::pause()
{
    // Runs first, so that an interrupt it raises can be delivered in this same turn.
    if (m_pause_action)
        m_pause_action();
    deliver_interrupts();
}

std::uint8_t inb(std::uint16_t port) { return machine().in(port); }
void outb(std::uint16_t port, std::uint8_t value) { machine().out(port, value); }
void cli() { machine().cli(); }
void sti() { machine().sti(); }
bool interrupts_enabled() { return machine().interrupts_enabled(); }
void int86(std::uint8_t vector, Regs& regs) { machine().interrupt(vector, regs); }
void pause() { machine().pause(); }
FarPtr install_handler(Handler handler) { return machine().install_handler(std::move(handler)); }
void far_call(FarPtr target, Regs& regs) { machine().call(target, regs); }
std::uint8_t peek(std::uint32_t physical) { return machine().memory().read8(physical); }
namespace {

void trace_table_write(std::uint32_t physical, std::uint8_t value)
{
    Trace& trace = machine().trace();
    // Tested for each byte, since a word written at the table's last byte has only its low half
    // inside.
    if (trace.on() && physical < kVectorTableEnd)
        trace.add({TraceEvent::Kind::vector_table_write, physical, value});
}

}  // namespace

std::uint16_t peek16(std::uint32_t physical) { return machine().memory().read16(physical); }
void poke16(std::uint32_t physical, std::uint16_t value)
{
    trace_table_write(physical, Regs::low(value));
    trace_table_write(physical + 1, Regs::high(value));
    machine().memory().write16(physical, value);
}

}  // namespace pc
