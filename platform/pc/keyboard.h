// The keyboard interface: scan codes from the keyboard arrive in a queue;
// the first one waits in the output latch and raises IRQ 1 until the BIOS
// acknowledges it by pulsing bit 7 of port 61h, which loads the next one.
// Make codes are the key's number, break codes the same with bit 7 set.
//
//   port  offset  read                      write
//   60h   0       the scan code in the latch  -
//   61h   1       the last value written      bit 7: 1 clears the latch,
//                                            0 lets the next code in
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

namespace pc {

class Keyboard {
public:
    static constexpr std::uint8_t kAcknowledge = 0x80;

    std::uint8_t read(std::uint8_t offset) const;
    void write(std::uint8_t offset, std::uint8_t value);

    // A scan code from the keyboard.
    void receive(std::uint8_t scan_code);
    bool has_codes() const { return m_latch_full || !m_queue.empty(); }

    void on_interrupt(std::function<void(bool level)> callback) { m_interrupt = std::move(callback); }

private:
    void load_next();

    std::deque<std::uint8_t> m_queue;
    std::uint8_t m_latch = 0;
    bool m_latch_full = false;
    bool m_held_clear = false;
    std::uint8_t m_port_b = 0;
    std::function<void(bool)> m_interrupt;
};

}  // namespace pc
