// The seam between a program and the machine under it: what an 8086
// program can do to the hardware. Port I/O, the interrupt flag, software
// interrupts with their registers, handlers at code addresses, physical
// memory, and one turn of a polling loop.
//
// Interrupts are delivered only while the interrupt flag is set, at the
// points where the program meets the machine: pause, sti, port I/O and the
// return of int86. A handler runs on the program's own thread with the
// interrupt flag clear, exactly as on one 8086.
#pragma once

#include <cstdint>
#include <functional>

namespace pc {

struct Regs {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, es = 0;
    std::uint16_t ds = 0;  // DS:DX of the DOS calls that take an address
    bool carry = false;
    bool zero = false;

    std::uint8_t ah() const { return high(ax); }
    std::uint8_t al() const { return low(ax); }
    std::uint8_t bh() const { return high(bx); }
    std::uint8_t bl() const { return low(bx); }
    std::uint8_t ch() const { return high(cx); }
    std::uint8_t cl() const { return low(cx); }
    std::uint8_t dh() const { return high(dx); }
    std::uint8_t dl() const { return low(dx); }
    void set_ah(std::uint8_t v) { ax = join(v, al()); }
    void set_al(std::uint8_t v) { ax = join(ah(), v); }
    void set_bh(std::uint8_t v) { bx = join(v, bl()); }
    void set_bl(std::uint8_t v) { bx = join(bh(), v); }
    void set_ch(std::uint8_t v) { cx = join(v, cl()); }
    void set_cl(std::uint8_t v) { cx = join(ch(), v); }
    void set_dh(std::uint8_t v) { dx = join(v, dl()); }
    void set_dl(std::uint8_t v) { dx = join(dh(), v); }

    static std::uint8_t high(std::uint16_t w) { return static_cast<std::uint8_t>(w >> 8); }
    static std::uint8_t low(std::uint16_t w) { return static_cast<std::uint8_t>(w & 0xFF); }
    static std::uint16_t join(std::uint8_t h, std::uint8_t l) { return static_cast<std::uint16_t>((h << 8) | l); }
};

// A far address: segment and offset.
struct FarPtr {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
    std::uint32_t physical() const { return (static_cast<std::uint32_t>(segment) << 4) + offset; }
    friend bool operator==(const FarPtr&, const FarPtr&) = default;
};

// Interrupt handler code: it gets the registers of the interrupted or
// calling code and returns as an IRET would.
using Handler = std::function<void(Regs&)>;

std::uint8_t inb(std::uint16_t port);
void outb(std::uint16_t port, std::uint8_t value);
void cli();
void sti();
bool interrupts_enabled();
// A software interrupt (INT n) through the vector table.
void int86(std::uint8_t vector, Regs& regs);
// One turn of a polling loop: the machine runs to its next event.
void pause();

// Places handler code at a code address of its own.
FarPtr install_handler(Handler handler);
// A far jump or call to code, as chaining to a saved vector does.
void far_call(FarPtr target, Regs& regs);

std::uint8_t peek(std::uint32_t physical);
std::uint16_t peek16(std::uint32_t physical);
void poke16(std::uint32_t physical, std::uint16_t value);

}  // namespace pc
