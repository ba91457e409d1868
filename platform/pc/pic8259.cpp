/*
 * Decides which interrupt line is served next, using three masks with one bit per line: requested,
 * in service and masked off. raise sets a request, pending picks the lowest-numbered line that may
 * be served, and acknowledge moves it into service and returns its vector. That line then blocks
 * itself and the higher-numbered ones until an end-of-interrupt write clears it. Writes to offset
 * 1 set the mask unless an initialisation begun at offset 0 still expects words.
 */
#include "platform/pc/pic8259.h"

#include <cassert>

#include "platform/pc/not_handled.h"

namespace pc {

namespace {

constexpr std::uint8_t kIcw1 = 0x10;
constexpr std::uint8_t kIcw1NeedsIcw4 = 0x01;
constexpr std::uint8_t kIcw1Single = 0x02;
constexpr std::uint8_t kIcw1LevelTriggered = 0x08;
constexpr std::uint8_t kIcw4AutoEoi = 0x02;
constexpr std::uint8_t kOcw3 = 0x08;
constexpr std::uint8_t kOcw3ReadRegister = 0x02;
constexpr std::uint8_t kOcw3ReadIsr = 0x01;
constexpr std::uint8_t kOcw3Poll = 0x04;
constexpr std::uint8_t kOcw2Eoi = 0x20;
constexpr std::uint8_t kOcw2Specific = 0x40;
constexpr std::uint8_t kOcw2Rotate = 0x80;

std::uint8_t bit(int line) { return static_cast<std::uint8_t>(1u << line); }

}  // namespace

std::uint8_t Pic8259::read(std::uint8_t offset) const
{
    if (offset & 1)
        return m_imr;
    return m_read_isr ? m_isr : m_irr;
}

void Pic8259::write(std::uint8_t offset, std::uint8_t value)
{
    if ((offset & 1) == 0) {
        if (value & kIcw1) {
            // ICW2 follows, then ICW3 unless single, then ICW4 when asked for.
            m_icw4_expected = (value & kIcw1NeedsIcw4) != 0;
            // 13h has both the single and the ICW4 bit, so 1 + 0 + 1 = 2 words follow; 11h makes
            // it 3.
            m_init_words = 1 + ((value & kIcw1Single) ? 0 : 1) + (m_icw4_expected ? 1 : 0);
            m_init_word = 0;
            if (value & kIcw1LevelTriggered)
                log_not_handled("interrupt controller level-triggered mode");
            m_imr = 0;
            m_isr = 0;
            m_irr = 0;
            m_read_isr = false;
            return;
        }
        if (value & kOcw3) {
            if (value & kOcw3Poll)
                log_not_handled("interrupt controller poll command");
            // Without this bit the register chosen earlier stays selected.
            if (value & kOcw3ReadRegister)
                m_read_isr = (value & kOcw3ReadIsr) != 0;
            return;
        }
        if (value & kOcw2Rotate)
            log_not_handled("interrupt controller rotating priority");
        if (value & kOcw2Eoi) {
            if (value & kOcw2Specific) {
                m_isr = static_cast<std::uint8_t>(m_isr & ~bit(value & 7));
                return;
            }
            for (int line = 0; line < 8; ++line) {
                if (m_isr & bit(line)) {
                    m_isr = static_cast<std::uint8_t>(m_isr & ~bit(line));
                    break;
                }
            }
        }
        return;
    }
    if (m_init_word < m_init_words) {
        // ICW2 carries the vector base; ICW3 and ICW4 change nothing here.
        if (m_init_word == 0)
            m_vector_base = static_cast<std::uint8_t>(value & 0xF8);
        ++m_init_word;
        if (m_icw4_expected && m_init_word == m_init_words && (value & kIcw4AutoEoi))
            log_not_handled("interrupt controller automatic end of interrupt");
        return;
    }
    m_imr = value;
}

void Pic8259::raise(int line)
{
    assert(line >= 0 && line < 8);
    m_irr = static_cast<std::uint8_t>(m_irr | bit(line));
}

void Pic8259::lower(int line)
{
    assert(line >= 0 && line < 8);
    m_irr = static_cast<std::uint8_t>(m_irr & ~bit(line));
}

std::optional<int> Pic8259::pending() const
{
    for (int line = 0; line < 8; ++line) {
        // An interrupt in service blocks itself and every lower priority.
        if (m_isr & bit(line))
            return std::nullopt;
        // A masked request stays in m_irr, so it is served once its mask bit is cleared, unless
        // lower withdraws it first.
        if ((m_irr & bit(line)) && !(m_imr & bit(line)))
            return line;
    }
    return std::nullopt;
}

std::optional<std::uint8_t> Pic8259::acknowledge()
{
    const std::optional<int> line = pending();
    if (!line)
        return std::nullopt;
    // The request is used up here even if the line stays high; the next one needs another raise.
    m_irr = static_cast<std::uint8_t>(m_irr & ~bit(*line));
    m_isr = static_cast<std::uint8_t>(m_isr | bit(*line));
    return static_cast<std::uint8_t>(m_vector_base + *line);
}

}  // namespace pc
