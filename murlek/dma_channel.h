// DMA channel 1 as the recorder uses it, for the capture and for the rate
// measurement alike: single transfers from the DAC into memory, one block
// at a time within one 64 KiB page.
#pragma once

#include <cstdint>

namespace murlek {

// Sets the channel's mode (write to memory), then its page, count and
// address, the byte pointer flip-flop cleared first. The channel stays
// masked or unmasked as it was.
void program_dma_block(std::uint8_t page, std::uint16_t offset, std::uint16_t count_minus_one);

// The count register, read after clearing the flip-flop: the transfers
// left, minus one (FFFFh once the block has ended).
std::uint16_t dma_count_left();

}  // namespace murlek
