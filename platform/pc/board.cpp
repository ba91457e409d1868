/*
 * Wires the virtual machine's chips together. The timer, the keyboard and the DAC, where the model
 * has one, signal the interrupt controller; the DAC moves its samples through one DMA channel; and
 * port ranges lead the program's reads and writes to the chip concerned. Where a register depends
 * on time, its handler first calls the scheduler's sync(), so that everything due by now has
 * happened. The callbacks capture this board, so it has to stay at its address for as long as the
 * machine may call them.
 */
#include "platform/pc/board.h"

#include "platform/pc/ports.h"

namespace pc {

// Every model but sl gives T, even at, which has no DAC here: dac_for() deals with it before
// asking.
TandyDac::Kind dac_kind(config::Model model)
{
    return model == config::Model::sl ? TandyDac::Kind::S : TandyDac::Kind::T;
}

namespace {

// Chips number their registers from 0: port 43h in a range that starts at 40h is register 3. The
// port must not lie below the first.
std::uint8_t offset_of(std::uint16_t port, std::uint16_t first) { return static_cast<std::uint8_t>(port - first); }

// A null result means a machine without a DAC; connect_dac() and map_ports() both test for it.
std::unique_ptr<TandyDac> dac_for(const config::Settings& settings)
{
    if (settings.model == config::Model::at)
        return nullptr;
    return std::make_unique<TandyDac>(dac_kind(settings.model), settings.dac_ppm);
}

MachineClock::Mode clock_mode(config::ClockMode mode)
{
    return mode == config::ClockMode::virtual_time ? MachineClock::Mode::virtual_time : MachineClock::Mode::real;
}

}  // namespace

// Members are built in the order the class declares them, not in the order of this list. m_dac has
// to be declared before m_scheduler, which is given its pointer.
Board::Board(Machine& machine, const config::Settings& settings, HostTime& host_time)
    : m_machine(machine),
      m_dma(machine.memory()),
      m_dac(dac_for(settings)),
      m_scheduler(machine, clock_mode(settings.clock), host_time, {m_pit, m_pic, m_dac.get()}),
      m_keys(machine, m_scheduler, m_keyboard, settings.keys)
{
    // Interrupts stay off until the ROM BIOS has set the machine up.
    m_machine.cli();
    m_pit.on_output0([this] { m_pic.raise(kTimerIrq); });
    // The keyboard's request follows its line both ways, so it is withdrawn when the line drops.
    // The timer above only ever raises its own.
    m_keyboard.on_interrupt([this](bool level) {
        if (level)
            m_pic.raise(kKeyboardIrq);
        else
            m_pic.lower(kKeyboardIrq);
    });
    connect_dac();
    map_ports();
    m_machine.set_interrupt_acknowledge([this] { return m_scheduler.acknowledge(); });
    m_machine.set_pause_action([this] { m_scheduler.pause_turn(); });
    m_machine.trace().set_clock([this] { return m_scheduler.now(); });
}

void Board::connect_dac()
{
    if (!m_dac)
        return;
    // The controller reports the end of a transfer on any channel, and the DAC must hear only of
    // its own.
    m_dma.on_terminal_count([this](int channel) {
        if (channel == kDacDmaChannel)
            m_dac->terminal_count();
    });
    TandyDac::Lines lines;
    // The direction is seen from memory: to_memory is the DAC recording, from_memory the DAC
    // playing.
    lines.dma_available = [this](bool to_memory) {
        return m_dma.transfers_available(kDacDmaChannel, to_memory ? Dma8237::Direction::to_memory
                                                                   : Dma8237::Direction::from_memory);
    };
    lines.dma_write_to_memory = [this](const std::uint8_t* bytes, std::size_t count) {
        return m_dma.write_to_memory(kDacDmaChannel, bytes, count);
    };
    lines.dma_read_from_memory = [this](std::uint8_t* bytes, std::size_t count) {
        return m_dma.read_from_memory(kDacDmaChannel, bytes, count);
    };
    lines.interrupt = [this](bool level) {
        if (level)
            m_pic.raise(kDacIrq);
        else
            m_pic.lower(kDacIrq);
    };
    m_dac->connect(std::move(lines));
}

void Board::map_ports()
{
    // The DMA controller's registers change with the transfers that fell
    // due, so the DAC runs to the present before either is looked at.
    m_machine.map_ports(
        kDmaFirstPort, kDmaLastPort,
        [this](std::uint16_t port) {
            m_scheduler.sync();
            return m_dma.read(offset_of(port, kDmaFirstPort));
        },
        [this](std::uint16_t port, std::uint8_t value) {
            m_scheduler.sync();
            m_dma.write(offset_of(port, kDmaFirstPort), value);
        });
    m_machine.map_ports(
        kDmaPage1Port, kDmaPage1Port, [this](std::uint16_t) { return m_dma.page(kDacDmaChannel); },
        [this](std::uint16_t, std::uint8_t value) {
            // Transfers that are already due must still use the old page, so they are run before
            // it changes.
            m_scheduler.sync();
            m_dma.set_page(kDacDmaChannel, value);
        });
    m_machine.map_ports(
        kPicCommandPort, kPicMaskPort,
        [this](std::uint16_t port) {
            // Chips that are due raise their interrupts first, so the program sees requests up to
            // the present moment.
            m_scheduler.sync();
            return m_pic.read(offset_of(port, kPicCommandPort));
        },
        [this](std::uint16_t port, std::uint8_t value) {
            m_scheduler.sync();
            m_pic.write(offset_of(port, kPicCommandPort), value);
        });
    // The timer is handed the time that sync() returns, so its counters are read and set as of
    // this moment.
    m_machine.map_ports(
        kPitChannel0Port, kPitControlPort,
        [this](std::uint16_t port) { return m_pit.read(offset_of(port, kPitChannel0Port), m_scheduler.sync()); },
        [this](std::uint16_t port, std::uint8_t value) { m_pit.write(offset_of(port, kPitChannel0Port), value, m_scheduler.sync()); });
    m_machine.map_ports(
        kKeyboardDataPort, kKeyboardControlPort,
        [this](std::uint16_t port) { return m_keyboard.read(offset_of(port, kKeyboardDataPort)); },
        [this](std::uint16_t port, std::uint8_t value) { m_keyboard.write(offset_of(port, kKeyboardDataPort), value); });
    // Without a DAC its ports are left unmapped, and the handlers below never meet a null m_dac.
    if (m_dac) {
        m_machine.map_ports(
            kDacBasePort, kDacLastPort,
            [this](std::uint16_t port) { return m_dac->read(offset_of(port, kDacBasePort), m_scheduler.sync()); },
            [this](std::uint16_t port, std::uint8_t value) {
                m_dac->write(offset_of(port, kDacBasePort), value, m_scheduler.sync());
            });
    }
}

}  // namespace pc
