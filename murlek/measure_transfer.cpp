#include "murlek/measure_transfer.h"

#include "murlek/dma_channel.h"
#include "murlek/hardware.h"
#include "platform/dos/dos.h"
#include "platform/pc/interrupt_vectors.h"
#include "platform/rtl/runtime_error.h"
#include "soundbios/sound_bios_calls.h"

namespace murlek {

namespace {

// The timer tick's entry in the vector table, which the measurement writes
// directly.
constexpr std::uint32_t kTickVectorEntry = pc::vector_entry(pc::kTimerTickVector);

void set_dac_low_bits(std::uint16_t dac_base, std::uint8_t bits)
{
    const std::uint8_t control = pc::inb(dac_base + kDacControl);
    pc::outb(dac_base + kDacControl, static_cast<std::uint8_t>((control & ~kDacLowBits) | bits));
}

void wait_for_ticks(const TickCounter& counter, std::uint8_t ticks)
{
    while (counter.ticks() < ticks)
        pc::pause();
}

}  // namespace

MeasureBuffer reserve_measure_buffer()
{
    const dos::Result<std::uint16_t> block = dos::allocate(dos::paragraphs_for(kMeasureBufferBytes));
    if (!block.ok())
        rtl::runtime_error(rtl::kRuntimeHeapOverflow);
    return MeasureBuffer{block.value()};
}

void release_measure_buffer(MeasureBuffer buffer) { dos::release(buffer.segment); }

TransferPlace transfer_place(std::uint32_t buffer_physical)
{
    const std::uint32_t low = buffer_physical & 0xFFFF;
    if (low <= 0x8000) {
        // A buffer at 12000h has low 2000h, which leaves 57344 bytes in page 1; at low 0 the
        // minimum turns 65536 into 65535, which still fits 16 bits.
        const std::uint32_t to_page_end = 0x10000 - low;
        return TransferPlace{static_cast<std::uint8_t>(buffer_physical >> 16), static_cast<std::uint16_t>(low),
                             static_cast<std::uint16_t>(std::min(to_page_end, kMeasureBufferBytes))};
    }
    // The buffer's last byte lies in the next page; start at that page's
    // first byte, which leaves low - 1 bytes of the buffer ahead.
    const std::uint32_t page = (buffer_physical + 0xFFFE) >> 16;
    return TransferPlace{static_cast<std::uint8_t>(page), 0, static_cast<std::uint16_t>(low - 1)};
}

TransferCount measure_transfer(std::uint16_t divider, MeasureBuffer buffer, TickCounter& ticks,
                               std::uint8_t window_ticks)
{
    const std::uint16_t dac_base = soundbios::sound_status().base_port;
    const TransferPlace place = transfer_place(pc::physical_address(buffer.segment, 0));
    const std::uint16_t count_minus_one = static_cast<std::uint16_t>(place.room_bytes - 1);

    pc::cli();
    pc::outb(kDmaSingleMask, kDmaMaskChannel1);
    program_dma_block(place.page, place.offset, count_minus_one);

    pc::outb(kTimerMode, kTimerSquareWave0);
    pc::outb(kTimerCounter0, 0x00);
    pc::outb(kTimerCounter0, 0x00);

    pc::outb(dac_base + kDacDividerLow, low_byte(divider));
    pc::outb(dac_base + kDacDividerHigh, high_byte(divider));

    const std::uint16_t saved_offset = pc::peek16(kTickVectorEntry);
    const std::uint16_t saved_segment = pc::peek16(kTickVectorEntry + 2);
    pc::poke16(kTickVectorEntry, ticks.handler().offset);
    pc::poke16(kTickVectorEntry + 2, ticks.handler().segment);

    ticks.reset();
    pc::sti();
    wait_for_ticks(ticks, kLeadTicks);

    pc::cli();
    pc::outb(kDmaSingleMask, kDmaUnmaskChannel1);
    set_dac_low_bits(dac_base, kDacMeasureBits);
    ticks.reset();
    pc::sti();
    wait_for_ticks(ticks, window_ticks);

    pc::cli();
    const std::uint8_t control = pc::inb(dac_base + kDacControl);
    pc::outb(dac_base + kDacControl, static_cast<std::uint8_t>(control & ~kDacTransferOn));
    pc::poke16(kTickVectorEntry, saved_offset);
    pc::poke16(kTickVectorEntry + 2, saved_segment);

    const std::uint16_t remaining = dma_count_left();
    pc::sti();
    // The count register reads FFFFh once the transfer has ended, which
    // makes the difference the whole room.
    const auto bytes = static_cast<std::uint16_t>(count_minus_one - remaining);
    return TransferCount{bytes, bytes == place.room_bytes};
}

double count_to_rate(std::uint16_t count) { return count * kRatePerCountedByte; }

double measured_rate(std::uint16_t divider, MeasureBuffer buffer, TickCounter& ticks)
{
    std::uint8_t window = kWindowTicks;
    while (true) {
        const TransferCount count = measure_transfer(divider, buffer, ticks, window);
        if (!count.filled_room || window == 1)
            return count_to_rate(count.bytes) * kWindowTicks / window;
        window = static_cast<std::uint8_t>(window / 2);
    }
}

}  // namespace murlek
