/*
 * Keeps the registers of four DMA channels and moves bytes between a device's buffer and physical
 * memory as they direct. A program sets a channel up through write; a device then calls
 * write_to_memory or read_from_memory, which check the channel's direction and hand run a small
 * functor that copies one way. run does the shared work: stepping the address, counting down, and
 * at terminal count the status bit, the reload or mask, and the callback. One byte flip-flop
 * serves all channels, so a program must finish a low and high pair before starting another.
 */
#include "platform/pc/dma8237.h"

#include <algorithm>
#include <cstring>

#include "platform/pc/not_handled.h"

namespace pc {

namespace {

constexpr std::uint8_t kModeTransferMask = 0x0C;
constexpr std::uint8_t kModeAutoInit = 0x10;
constexpr std::uint8_t kModeDecrement = 0x20;
constexpr std::uint8_t kModeSelectMask = 0xC0;
constexpr std::uint8_t kModeSingle = 0x40;
constexpr std::uint8_t kMaskSet = 0x04;
// The command the PC's BIOS writes: controller on, fixed priority, normal
// timing, no memory-to-memory transfer.
constexpr std::uint8_t kPcCommand = 0x00;
constexpr std::uint8_t kRequestSet = 0x04;

}  // namespace

// The flip-flop toggles on reads as well: a word of 1234h gives 34h and then 12h, and a single
// stray read swaps the halves of the next access.
std::uint8_t Dma8237::access_byte(std::uint16_t word)
{
    const bool high = m_flip_flop;
    m_flip_flop = !m_flip_flop;
    return high ? static_cast<std::uint8_t>(word >> 8) : static_cast<std::uint8_t>(word & 0xFF);
}

void Dma8237::write_byte(std::uint16_t& base, std::uint16_t& current, std::uint8_t value)
{
    if (m_flip_flop)
        base = static_cast<std::uint16_t>((base & 0x00FF) | (value << 8));
    else
        base = static_cast<std::uint16_t>((base & 0xFF00) | value);
    // Loading both registers here leaves the base as the value that auto-init reloads once
    // transfers have moved the current one.
    current = base;
    m_flip_flop = !m_flip_flop;
}

std::uint8_t Dma8237::read(std::uint8_t offset)
{
    if (offset < 8) {
        const Channel& c = m_channels[offset >> 1];
        return access_byte((offset & 1) ? c.count : c.address);
    }
    if (offset == 8) {
        // Reading the status clears its TC bits.
        const std::uint8_t status = m_status;
        m_status = 0;
        return status;
    }
    return offset == 0x0D ? 0 : 0xFF;
}

void Dma8237::write(std::uint8_t offset, std::uint8_t value)
{
    if (offset < 8) {
        Channel& c = m_channels[offset >> 1];
        if (offset & 1)
            write_byte(c.base_count, c.count, value);
        else
            write_byte(c.base_address, c.address, value);
        return;
    }
    switch (offset) {
    case 0x08:
        if (value != kPcCommand)
            log_not_handled("DMA command other than the PC's");
        return;
    case 0x09:
        if (value & kRequestSet)
            log_not_handled("DMA software request");
        return;
    case 0x0A:
        m_channels[value & 3].masked = (value & kMaskSet) != 0;
        return;
    case 0x0B: {
        Channel& c = m_channels[value & 3];
        c.mode = value;
        // The mode is already stored, and transfers never look at the select bits, so another mode
        // still moves bytes as single does.
        if ((value & kModeSelectMask) != kModeSingle)
            log_not_handled("DMA transfer mode other than single");
        return;
    }
    case 0x0C:
        m_flip_flop = false;
        return;
    case 0x0D:
        // Addresses, counts, modes and pages keep their values through a master clear.
        for (Channel& c : m_channels)
            c.masked = true;
        m_flip_flop = false;
        m_status = 0;
        return;
    case 0x0E:
        for (Channel& c : m_channels)
            c.masked = false;
        return;
    case 0x0F:
        // 0Dh, for example, masks channels 0, 2 and 3 and leaves channel 1 open.
        for (int n = 0; n < 4; ++n)
            m_channels[n].masked = (value & (1 << n)) != 0;
        return;
    default:
        return;
    }
}

Dma8237::Direction Dma8237::direction(int channel) const
{
    switch ((m_channels[channel].mode & kModeTransferMask) >> 2) {
    case 0: return Direction::verify;
    case 1: return Direction::to_memory;
    case 2: return Direction::from_memory;
    default: return Direction::invalid;
    }
}

std::uint32_t Dma8237::transfers_available(int channel, Direction wanted) const
{
    const Channel& c = m_channels[channel];
    if (c.masked || direction(channel) != wanted)
        return 0;
    // The register holds one less than the transfers left: 0 means one and FFFFh means 65536,
    // which needs the wider type.
    return static_cast<std::uint32_t>(c.count) + 1;
}

template <class Move>
std::size_t Dma8237::run(int channel, std::size_t count, Move move)
{
    Channel& c = m_channels[channel];
    // Passing the channel's own direction makes that check always match, so only the mask can give
    // 0 here; the callers have tested the direction.
    const std::size_t available = transfers_available(channel, direction(channel));
    count = std::min(count, available);
    if (count == 0)
        return 0;
    const bool down = (c.mode & kModeDecrement) != 0;
    // The PC's page registers hold the four address bits A16-A19.
    const std::uint32_t page_base = static_cast<std::uint32_t>(c.page & 0x0F) << 16;
    std::size_t done = 0;
    while (done < count) {
        // The longest run that stays inside the page without wrapping.
        std::size_t run_length = count - done;
        if (down) {
            for (std::size_t i = 0; i < run_length; ++i) {
                move(page_base + c.address, done + i);
                c.address = static_cast<std::uint16_t>(c.address - 1);
            }
        } else {
            // Starting at FFF0h with 20h bytes to move, the first run is 10h long, the address
            // wraps to 0000h, and the second run takes the other 10h at the start of the same
            // page.
            run_length = std::min<std::size_t>(run_length, 0x10000u - c.address);
            move(page_base + c.address, done, run_length);
            c.address = static_cast<std::uint16_t>(c.address + run_length);
        }
        done += run_length;
    }
    // With a count register of 3, four transfers leave FFFFh and two leave 1.
    c.count = static_cast<std::uint16_t>(c.count - count);
    if (count == available) {
        // The count went from 0 to FFFFh: terminal count.
        m_status = static_cast<std::uint8_t>(m_status | (1u << channel));
        if (c.mode & kModeAutoInit) {
            c.address = c.base_address;
            c.count = c.base_count;
        } else {
            c.masked = true;
        }
        // The callback comes last, so it finds the channel already reloaded or masked, and nothing
        // here overwrites what it programs into the channel.
        if (m_on_tc)
            m_on_tc(channel);
    }
    return count;
}

std::size_t Dma8237::write_to_memory(int channel, const std::uint8_t* bytes, std::size_t count)
{
    if (direction(channel) != Direction::to_memory)
        return 0;
    struct Mover {
        PhysicalMemory& memory;
        const std::uint8_t* bytes;
        void operator()(std::uint32_t address, std::size_t index, std::size_t length = 1) const
        {
            std::memcpy(memory.at(address, length), bytes + index, length);
        }
    };
    return run(channel, count, Mover{m_memory, bytes});
}

std::size_t Dma8237::read_from_memory(int channel, std::uint8_t* bytes, std::size_t count)
{
    if (direction(channel) != Direction::from_memory)
        return 0;
    struct Mover {
        PhysicalMemory& memory;
        std::uint8_t* bytes;
        void operator()(std::uint32_t address, std::size_t index, std::size_t length = 1) const
        {
            std::memcpy(bytes + index, memory.at(address, length), length);
        }
    };
    return run(channel, count, Mover{m_memory, bytes});
}

}  // namespace pc
