// Intel 8237A DMA controller (the PC's first controller: four 8-bit
// channels) with the channels' page registers. A device asks for single
// transfers on its channel; the controller moves bytes between the device
// and memory at page x 10000h + address, the address counting up or down
// inside its 64 KiB page (it wraps there: the page register does not
// count), the count counting down. The transfer that takes the count from
// 0 to FFFFh is the terminal count: the channel sets its TC status bit,
// masks itself unless it auto-initialises, and reports TC to the device.
// The count register then reads FFFFh.
//
//   offset  read                      write
//   0,2,4,6 channel n current address base and current address (lo, hi)
//   1,3,5,7 channel n current count   base and current count (lo, hi)
//   8       status (TC bits 0-3)      command: only the PC's 00h
//   9       -                         request: only clearing one
//   A       -                         single mask: bits 0-1 channel, bit 2 set
//   B       -                         mode: bits 0-1 channel, 2-3 transfer
//                                     (1 write to memory, 2 read from memory),
//                                     bit 4 auto-init, bit 5 address down,
//                                     6-7 mode (1 single)
//   C       -                         clear the byte flip-flop
//   D       temporary (reads 0)       master clear: all masked, flip-flop clear
//   E       -                         clear all masks
//   F       -                         write all masks
// 16-bit registers go through the byte flip-flop: low byte first, high
// byte second; every access toggles it. A command other than 00h and a
// software request are not modelled; they are logged as not handled, as
// is a transfer mode other than single.
//
// Page registers sit elsewhere on the bus (83h for channel 1); the board
// forwards them to set_page.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/pc/memory.h"

namespace pc {

class Dma8237 {
public:
    enum class Direction { verify, to_memory, from_memory, invalid };

    explicit Dma8237(PhysicalMemory& memory) : m_memory(memory) {}

    std::uint8_t read(std::uint8_t offset);
    void write(std::uint8_t offset, std::uint8_t value);
    void set_page(int channel, std::uint8_t page) { m_channels[channel].page = page; }
    std::uint8_t page(int channel) const { return m_channels[channel].page; }

    // Called when a channel reaches terminal count.
    void on_terminal_count(std::function<void(int channel)> callback) { m_on_tc = std::move(callback); }

    // Transfers a channel can make now before it stops at terminal count,
    // in the given direction: 0 when it is masked or programmed otherwise.
    std::uint32_t transfers_available(int channel, Direction direction) const;
    // Single-transfer cycles, a run of them at once: moves up to count
    // bytes and gives how many moved (it stops after terminal count).
    std::size_t write_to_memory(int channel, const std::uint8_t* bytes, std::size_t count);
    std::size_t read_from_memory(int channel, std::uint8_t* bytes, std::size_t count);

    bool masked(int channel) const { return m_channels[channel].masked; }
    Direction direction(int channel) const;

private:
    struct Channel {
        std::uint16_t base_address = 0;
        std::uint16_t base_count = 0;
        std::uint16_t address = 0;
        std::uint16_t count = 0;
        std::uint8_t mode = 0;
        std::uint8_t page = 0;
        bool masked = true;
    };

    std::uint8_t access_byte(std::uint16_t word);
    void write_byte(std::uint16_t& base, std::uint16_t& current, std::uint8_t value);
    // Moves count bytes of a channel that has at least that many left.
    template <class Move>
    std::size_t run(int channel, std::size_t count, Move move);

    PhysicalMemory& m_memory;
    std::array<Channel, 4> m_channels{};
    bool m_flip_flop = false;  // false: the next access is the low byte
    std::uint8_t m_status = 0;
    std::function<void(int)> m_on_tc;
};

}  // namespace pc
