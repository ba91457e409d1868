/*
 * Programs DMA channel 1 for one block and reads back what is left of it, passing each 16-bit
 * register through its 8-bit port low byte first.
 */
#include "murlek/dma_channel.h"

#include "murlek/hardware.h"
#include "platform/pc/cpu.h"

namespace murlek {

void program_dma_block(std::uint8_t page, std::uint16_t offset, std::uint16_t count_minus_one)
{
    pc::outb(kDmaMode, kDmaModeWriteChannel1);
    pc::outb(kDmaPage1, page);
    // One reset serves both registers, since the two count bytes bring the flip-flop back to low.
    pc::outb(kDmaClearFlipFlop, kDmaFlipFlopReset);
    pc::outb(kDmaCount1, low_byte(count_minus_one));
    pc::outb(kDmaCount1, high_byte(count_minus_one));
    pc::outb(kDmaAddress1, low_byte(offset));
    pc::outb(kDmaAddress1, high_byte(offset));
}

std::uint16_t dma_count_left()
{
    pc::outb(kDmaClearFlipFlop, kDmaFlipFlopReset);
    const std::uint8_t low = pc::inb(kDmaCount1);
    const std::uint8_t high = pc::inb(kDmaCount1);
    return static_cast<std::uint16_t>((high << 8) | low);
}

}  // namespace murlek
