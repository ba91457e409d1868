// Intel 8259A programmable interrupt controller, as the PC's BIOS sets it
// up: single controller, edge triggered, vectors 08h-0Fh for IRQ 0-7,
// fully nested priority with IRQ 0 highest, non-specific end of interrupt.
//
//   port  offset  read                         write
//   20h   0       IRR or ISR (OCW3 selects)    ICW1 (bit 4 set), OCW2, OCW3
//   21h   1       IMR (mask, bit n = IRQ n)    IMR, or ICW2-ICW4 after ICW1
//
// OCW2 20h is the non-specific EOI: it clears the highest in-service bit.
// OCW3 0Ah selects IRR for reads of offset 0, 0Bh selects ISR.
// Level-triggered requests (ICW1 bit 3), automatic EOI (ICW4 bit 1),
// rotating priority (OCW2 bit 7) and the poll command (OCW3 bit 2) are
// not modelled; they are logged as not handled.
// A request line raises its IRR bit; lowering the line before the
// acknowledge withdraws the request, as the chip's edge latch does.
#pragma once

#include <cstdint>
#include <optional>

namespace pc {

class Pic8259 {
public:
    std::uint8_t read(std::uint8_t offset) const;
    void write(std::uint8_t offset, std::uint8_t value);

    void raise(int line);
    void lower(int line);

    // The acknowledge cycle: the vector of the highest-priority request
    // that is unmasked and not blocked by one in service, moving it from
    // IRR to ISR; none when nothing is to be served.
    std::optional<std::uint8_t> acknowledge();
    // The line acknowledge would serve now, without serving it.
    std::optional<int> pending() const;

private:
    std::uint8_t m_irr = 0;
    std::uint8_t m_isr = 0;
    std::uint8_t m_imr = 0;
    std::uint8_t m_vector_base = 0x08;
    bool m_read_isr = false;
    int m_init_words = 0;  // ICW words that follow ICW1
    int m_init_word = 0;   // of them, how many have come
    bool m_icw4_expected = false;
};

}  // namespace pc
