#include "platform/pc/board.h"

#include <poll.h>

#include <algorithm>
#include <cstring>

#include "platform/pc/scan_codes.h"

namespace pc {

namespace {

constexpr std::uint16_t kDmaFirstPort = 0x00;
constexpr std::uint16_t kDmaLastPort = 0x0F;
constexpr std::uint16_t kDmaPage1Port = 0x83;
constexpr std::uint16_t kPicFirstPort = 0x20;
constexpr std::uint16_t kPicLastPort = 0x21;
constexpr std::uint16_t kPitFirstPort = 0x40;
constexpr std::uint16_t kPitLastPort = 0x43;
constexpr std::uint16_t kKeyboardFirstPort = 0x60;
constexpr std::uint16_t kKeyboardLastPort = 0x61;
constexpr std::uint16_t kDacLastPort = kDacBasePort + 3;

std::atomic<bool> g_stop_key_requested{false};

std::uint8_t offset_of(std::uint16_t port, std::uint16_t first) { return static_cast<std::uint8_t>(port - first); }

}  // namespace

void request_stop_key() { g_stop_key_requested = true; }

TandyDac::Kind dac_kind(Model model) { return model == Model::sl ? TandyDac::Kind::S : TandyDac::Kind::T; }

Board::Board(Machine& machine, const Settings& settings)
    : m_machine(machine),
      m_clock(settings.clock == ClockMode::virtual_time ? MachineClock::Mode::virtual_time : MachineClock::Mode::real),
      m_dma(machine.memory()),
      m_script(settings.keys)
{
    // Interrupts stay off until the ROM BIOS has set the machine up.
    m_machine.cli();
    g_stop_key_requested = false;
    if (settings.model != Model::at)
        m_dac = std::make_unique<TandyDac>(dac_kind(settings.model), settings.dac_ppm);
    m_pit.on_output0([this] { m_pic.raise(kTimerIrq); });
    m_keyboard.on_interrupt([this](bool level) {
        if (level)
            m_pic.raise(kKeyboardIrq);
        else
            m_pic.lower(kKeyboardIrq);
    });
    connect_dac();
    map_ports();
    m_machine.set_interrupt_acknowledge([this] { return acknowledge(); });
    m_machine.set_pause_action([this] { pause_turn(); });
    m_machine.trace().set_clock([this] { return now(); });
}

void Board::connect_dac()
{
    if (!m_dac)
        return;
    m_dma.on_terminal_count([this](int channel) {
        if (channel == kDacDmaChannel)
            m_dac->terminal_count();
    });
    TandyDac::Lines lines;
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
    lines.input = [this](std::uint8_t* out, std::size_t count, double rate_hz) {
        if (m_input)
            m_input(out, count, rate_hz);
        else
            std::memset(out, 0x80, count);
    };
    lines.output = [this](const std::uint8_t* samples, std::size_t count, double rate_hz) {
        if (m_output)
            m_output(samples, count, rate_hz);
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
            sync();
            return m_dma.read(offset_of(port, kDmaFirstPort));
        },
        [this](std::uint16_t port, std::uint8_t value) {
            sync();
            m_dma.write(offset_of(port, kDmaFirstPort), value);
        });
    m_machine.map_ports(
        kDmaPage1Port, kDmaPage1Port, [this](std::uint16_t) { return m_dma.page(kDacDmaChannel); },
        [this](std::uint16_t, std::uint8_t value) {
            sync();
            m_dma.set_page(kDacDmaChannel, value);
        });
    m_machine.map_ports(
        kPicFirstPort, kPicLastPort,
        [this](std::uint16_t port) {
            sync();
            return m_pic.read(offset_of(port, kPicFirstPort));
        },
        [this](std::uint16_t port, std::uint8_t value) {
            sync();
            m_pic.write(offset_of(port, kPicFirstPort), value);
        });
    m_machine.map_ports(
        kPitFirstPort, kPitLastPort,
        [this](std::uint16_t port) { return m_pit.read(offset_of(port, kPitFirstPort), sync()); },
        [this](std::uint16_t port, std::uint8_t value) { m_pit.write(offset_of(port, kPitFirstPort), value, sync()); });
    m_machine.map_ports(
        kKeyboardFirstPort, kKeyboardLastPort,
        [this](std::uint16_t port) { return m_keyboard.read(offset_of(port, kKeyboardFirstPort)); },
        [this](std::uint16_t port, std::uint8_t value) { m_keyboard.write(offset_of(port, kKeyboardFirstPort), value); });
    if (m_dac) {
        m_machine.map_ports(
            kDacBasePort, kDacLastPort,
            [this](std::uint16_t port) { return m_dac->read(offset_of(port, kDacBasePort), sync()); },
            [this](std::uint16_t port, std::uint8_t value) {
                m_dac->write(offset_of(port, kDacBasePort), value, sync());
            });
    }
}

Picoseconds Board::next_event() const
{
    Picoseconds next = std::min(m_pit.next_event(), m_script.next_time());
    if (m_dac)
        next = std::min(next, m_dac->next_event());
    return next;
}

void Board::run_chips_to(Picoseconds t)
{
    while (true) {
        // Events in order: each chip runs to the next one, so that what one
        // event changes (a terminal count masks the channel) is in place
        // for the later ones.
        const Picoseconds step = std::min(next_event(), t);
        if (m_dac)
            m_dac->run_to(step);
        m_pit.run_to(step);
        if (m_script.next_time() <= step) {
            for (std::uint8_t code : m_script.take_due(step))
                m_keyboard.receive(code);
            m_last_key_time = step;
        }
        m_chip_time = std::max(m_chip_time, step);
        if (step >= t)
            return;
    }
}

Picoseconds Board::machine_time() const
{
    return m_clock.mode() == MachineClock::Mode::virtual_time ? m_clock.now() : m_real_time;
}

Picoseconds Board::now() const { return m_serving ? m_chip_time : machine_time(); }

void Board::advance_to(Picoseconds target)
{
    m_clock.wait_until(target, m_key_source.input_fd);
    // On the real clock machine time catches up with the host's at each
    // wait, an event at a time when it lags behind; a wait that input ended
    // early ends at the host's time.
    if (m_clock.mode() == MachineClock::Mode::real)
        m_real_time = std::max(m_real_time, std::min(target, m_clock.now()));
}

Picoseconds Board::sync()
{
    Picoseconds t = now();
    // With interrupts enabled, time stops at the next event on the way, so
    // that its requests are served (right after this access) before time
    // goes further: a block-end interrupt then reprograms the DMA before
    // the samples after it fall due.
    if (!m_serving && m_machine.interrupts_enabled())
        t = std::min(t, next_event());
    run_chips_to(t);
    return m_chip_time;
}

std::optional<std::uint8_t> Board::acknowledge()
{
    // Called again after each handler has returned: its time is over.
    m_serving = false;
    while (true) {
        if (const std::optional<std::uint8_t> vector = m_pic.acknowledge()) {
            m_serving = true;
            return vector;
        }
        // Nothing to serve yet: bring the chips forward one event at a
        // time, so that each request is served at the state of its event.
        const Picoseconds present = machine_time();
        const Picoseconds next = next_event();
        if (next > present) {
            run_chips_to(present);
            const std::optional<std::uint8_t> vector = m_pic.acknowledge();
            m_serving = vector.has_value();
            return vector;
        }
        run_chips_to(next);
    }
}

void Board::receive_scan_codes(const std::vector<std::uint8_t>& codes)
{
    for (std::uint8_t code : codes)
        m_keyboard.receive(code);
    if (!codes.empty())
        m_last_key_time = now();
}

void Board::poll_key_source()
{
    if (g_stop_key_requested.exchange(false))
        receive_scan_codes({kScanEnter, static_cast<std::uint8_t>(kScanEnter | kBreakBit)});
    if (m_key_source.poll)
        receive_scan_codes(m_key_source.poll());
}

bool Board::key_can_arrive() const
{
    return m_keyboard.has_codes() || !m_script.finished() || m_key_source.poll != nullptr ||
           g_stop_key_requested.load();
}

void Board::check_endless_wait()
{
    constexpr Picoseconds kLongestKeylessWait = 3600 * kPicosecondsPerSecond;
    if (m_clock.mode() != MachineClock::Mode::virtual_time || !m_endless_wait || m_endless_wait_ended ||
        key_can_arrive() || now() - m_last_key_time < kLongestKeylessWait)
        return;
    m_endless_wait_ended = true;
    m_endless_wait();
}

void Board::pause_turn()
{
    poll_key_source();
    check_endless_wait();
    if (m_machine.interrupts_enabled() && m_pic.pending())
        return;  // a request waits to be served now
    advance_to(next_event());
    poll_key_source();
    if (!m_machine.interrupts_enabled())
        run_chips_to(machine_time());
}

void Board::key_wait_turn()
{
    constexpr int kOutsideKeyWaitMs = 50;
    if (m_clock.mode() == MachineClock::Mode::virtual_time && m_script.finished() && !m_keyboard.has_codes() &&
        m_key_source.input_fd >= 0) {
        pollfd fd{m_key_source.input_fd, POLLIN, 0};
        ::poll(&fd, 1, kOutsideKeyWaitMs);
    }
    m_machine.pause();
}

void Board::run_for(Picoseconds duration)
{
    const Picoseconds end = machine_time() + duration;
    const bool enabled = m_machine.interrupts_enabled();
    m_machine.sti();
    while (machine_time() < end) {
        advance_to(std::min(next_event(), end));
        poll_key_source();
        m_machine.deliver_interrupts();
    }
    run_chips_to(machine_time());
    if (!enabled)
        m_machine.cli();
}

}  // namespace pc
