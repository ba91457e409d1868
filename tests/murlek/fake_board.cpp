/*
 * Simulates the recorder's hardware behind port callbacks on a pc::Machine. Port writes set the
 * DMA, interrupt mask and DAC state; samples() then moves bytes into memory according to that
 * state and may leave an IRQ 7 pending. Pending interrupts reach the program only when the machine
 * asks the acknowledge callback for a vector. The constructor makes this board's machine, DOS and
 * run time the current ones, so one board at a time can be in use.
 */
#include "tests/murlek/fake_board.h"

namespace murlek_test {

namespace {

// Replaces one half and keeps the other: 0x1234 with high set and value 0xAB becomes 0xAB34.
void set_byte(std::uint16_t& word, bool high, std::uint8_t value)
{
    word = high ? static_cast<std::uint16_t>((word & 0x00FF) | (value << 8))
                : static_cast<std::uint16_t>((word & 0xFF00) | value);
}

}  // namespace

FakeBoard::FakeBoard(std::uint16_t memory_start) : machine(memory)
{
    settings.memory_start = memory_start;
    // Created here rather than as an initializer because memory_start must already be in the
    // settings it receives.
    dos = std::make_unique<dos::Dos>(settings, memory, host::host_file_system(), run_files, console.streams());
    pc::make_current(&machine);
    dos::make_current(dos.get());
    rtl::make_current(&run_time);

    const auto read = [this](std::uint16_t port) { return read_port(port); };
    const auto write = [this](std::uint16_t port, std::uint8_t value) { write_port(port, value); };
    machine.map_ports(0x00, 0x0F, read, write);
    machine.map_ports(0x20, 0x21, read, write);
    machine.map_ports(0x40, 0x43, read, write);
    machine.map_ports(0x83, 0x83, read, write);
    machine.map_ports(kFakeDacBase, kFakeDacBase + 3, read, write);

    // The tick is offered before IRQ 7, and a masked request stays pending until its mask bit
    // clears. The initial mask 0xB8 lets the tick through but holds IRQ 7 back.
    machine.set_interrupt_acknowledge([this]() -> std::optional<std::uint8_t> {
        if (m_tick_pending && (pic_mask & 0x01) == 0) {
            m_tick_pending = false;
            return 0x08;
        }
        if (irq7_pending && (pic_mask & 0x80) == 0) {
            irq7_pending = false;
            return 0x0F;
        }
        return std::nullopt;
    });
    machine.set_pause_action([this] {
        if (samples_per_tick != 0) {
            samples(samples_per_tick);
            tick();
        }
    });

    const pc::FarPtr bios{0xF000, 0x1000};
    machine.install_handler_at(bios, [](pc::Regs& regs) {
        if (regs.ah() == 0x81) {
            regs.ax = kFakeDacBase;
            regs.carry = false;
        }
    });
    machine.set_vector(0x1A, bios);
}

FakeBoard::~FakeBoard()
{
    // The current pointers refer to members, so they are cleared before those are destroyed.
    rtl::make_current(nullptr);
    dos::make_current(nullptr);
    pc::make_current(nullptr);
}

void FakeBoard::samples(std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        if ((dac_control & 0x04) == 0 || dma_masked)
            return;
        // Page 0x02 and address 0x1234 give 0x21234. The address wraps at 16 bits without carrying
        // into the page.
        const std::uint32_t target = (static_cast<std::uint32_t>(dma_page) << 16) | dma_address;
        memory.write8(target, next_sample++);
        dma_targets.push_back(target);
        ++dma_address;
        // The count is one less than the bytes to move: 3 moves four bytes and leaves 0xFFFF.
        if (dma_count-- == 0) {
            // Terminal count: the channel masks itself; the DAC flags it.
            dma_masked = true;
            if (dac_control & 0x08) {
                dac_flag = true;
                if (dac_control & 0x10)
                    irq7_pending = true;
            }
        }
    }
}

void FakeBoard::write_port(std::uint16_t port, std::uint8_t value)
{
    writes.emplace_back(port, value);
    switch (port) {
    case 0x02:
        // Address and count share one flip-flop, low byte first, so a stray access swaps the
        // halves until port 0x0C resets it.
        set_byte(dma_address, m_flip_flop, value);
        m_flip_flop = !m_flip_flop;
        break;
    case 0x03:
        set_byte(dma_count, m_flip_flop, value);
        m_flip_flop = !m_flip_flop;
        break;
    case 0x0A:
        // Only channel 1 is modelled: 0x05 masks it, 0x01 unmasks it.
        if ((value & 0x03) == 1) {
            dma_masked = (value & 0x04) != 0;
            if (!dma_masked)
                unmasked.push_back({dma_page, dma_address, dma_count});
        }
        break;
    case 0x0B:
        dma_mode = value;
        break;
    case 0x0C:
        m_flip_flop = false;
        break;
    case 0x83:
        dma_page = value;
        break;
    case 0x20:
        ++end_of_interrupts;
        break;
    case 0x21:
        pic_mask = value;
        break;
    case kFakeDacBase:
        dac_control = value;
        // Writing bit 3 as 0 acknowledges terminal count; writing it as 1 leaves the flag
        // standing.
        if ((value & 0x08) == 0)
            dac_flag = false;
        break;
    case kFakeDacBase + 2:
        set_byte(dac_divider, false, value);
        break;
    case kFakeDacBase + 3:
        set_byte(dac_divider, true, value);
        break;
    default:
        break;
    }
}

std::uint8_t FakeBoard::read_port(std::uint16_t port)
{
    switch (port) {
    case 0x03: {
        const bool high = m_flip_flop;
        m_flip_flop = !m_flip_flop;
        return high ? static_cast<std::uint8_t>(dma_count >> 8) : static_cast<std::uint8_t>(dma_count & 0xFF);
    }
    case 0x21:
        return pic_mask;
    case kFakeDacBase:
        // Bit 3 reads back as the flag, not as written: control 0x1C reads 0x14 until terminal
        // count.
        return static_cast<std::uint8_t>((dac_control & ~0x08) | (dac_flag ? 0x08 : 0));
    default:
        return 0xFF;
    }
}

}  // namespace murlek_test
