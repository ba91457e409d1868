/*
 * Moves keys from the keyboard's ports to programs through a ring buffer in the BIOS data area.
 * keyboard_interrupt() reads a code and lets handle_code() update the shift state or store a key
 * word; keyboard_service() takes words out again. Both sides share only the memory there, chiefly
 * the head and tail offsets, so programs can see and change them too. install() must run first, as
 * it sets up the buffer and both handlers.
 */
#include "platform/bios/bios_keyboard.h"

#include "platform/bios/bios_data.h"
#include "platform/pc/cpu.h"
#include "platform/pc/interrupt_vectors.h"
#include "platform/pc/not_handled.h"
#include "platform/pc/ports.h"
#include "platform/pc/scan_codes.h"

namespace bios {

namespace {

constexpr std::uint8_t kRightShiftFlag = 0x01;
constexpr std::uint8_t kLeftShiftFlag = 0x02;
constexpr std::uint8_t kCtrlFlag = 0x04;
constexpr std::uint8_t kAltFlag = 0x08;
constexpr std::uint8_t kCapsLockFlag = 0x40;
constexpr std::uint8_t kBreakSeen = 0x80;

constexpr std::uint8_t kKeyIntercept = 0x4F;
constexpr std::uint16_t kKeyStoredPost = 0x9102;

// The result 0 also means that the key is no modifier, which handle_code() relies on.
std::uint8_t modifier_flag(std::uint8_t scan)
{
    switch (scan) {
    case pc::kScanRightShift: return kRightShiftFlag;
    case pc::kScanLeftShift: return kLeftShiftFlag;
    case pc::kScanCtrl: return kCtrlFlag;
    case pc::kScanAlt: return kAltFlag;
    default: return 0;
    }
}

// Wraps within the ring: 3Ch + 2 = 3Eh is the end, so the next slot is 1Eh.
std::uint16_t next_slot(std::uint16_t offset)
{
    offset = static_cast<std::uint16_t>(offset + 2);
    return offset >= kKeyBufferEnd ? kKeyBufferStart : offset;
}

}  // namespace

KeyboardBios::KeyboardBios(pc::Board& board) : m_board(board) {}

// Head equal to tail means an empty buffer, so both start on the same slot. The handlers and the
// room callback hold this object's address, so it must stay in place while the machine can call
// them.
void KeyboardBios::install()
{
    pc::Machine& m = m_board.machine();
    pc::PhysicalMemory& memory = m.memory();
    memory.write16(kKeyBufferHead, kKeyBufferStart);
    memory.write16(kKeyBufferTail, kKeyBufferStart);
    memory.write16(kKeyBufferStartPointer, kKeyBufferStart);
    memory.write16(kKeyBufferEndPointer, kKeyBufferEnd);
    memory.write8(kShiftFlags, 0);
    m_board.keys().set_key_room([this] { return has_room(); });
    m.install_handler_at(kInt09Entry, [this](pc::Regs& regs) { keyboard_interrupt(regs); });
    m.install_handler_at(kInt16Entry, [this](pc::Regs& regs) { keyboard_service(regs); });
    m.set_vector(pc::kKeyboardIrqVector, kInt09Entry);
    m.set_vector(pc::kKeyboardVector, kInt16Entry);
}

std::optional<std::uint16_t> KeyboardBios::peek_key() const
{
    const pc::PhysicalMemory& memory = m_board.machine().memory();
    const std::uint16_t head = memory.read16(kKeyBufferHead);
    if (head == memory.read16(kKeyBufferTail))
        return std::nullopt;
    // The head is an offset into segment 0040h, hence added to the data area's address and not to
    // the buffer's start.
    return memory.read16(pc::kBiosDataAddress + head);
}

// Does not check for an empty buffer: there it would return an old word and push the head past the
// tail. Callers look with peek_key() first.
std::uint16_t KeyboardBios::take_key()
{
    pc::PhysicalMemory& memory = m_board.machine().memory();
    const std::uint16_t head = memory.read16(kKeyBufferHead);
    const std::uint16_t word = memory.read16(pc::kBiosDataAddress + head);
    memory.write16(kKeyBufferHead, next_slot(head));
    return word;
}

// One slot always stays free, since a tail that caught up with the head would read as empty. The
// 16 slots therefore hold 15 keys.
bool KeyboardBios::has_room() const
{
    const pc::PhysicalMemory& memory = m_board.machine().memory();
    return next_slot(memory.read16(kKeyBufferTail)) != memory.read16(kKeyBufferHead);
}

void KeyboardBios::store_key(std::uint16_t word)
{
    pc::PhysicalMemory& memory = m_board.machine().memory();
    const std::uint16_t tail = memory.read16(kKeyBufferTail);
    const std::uint16_t next = next_slot(tail);
    if (next == memory.read16(kKeyBufferHead))
        return;  // the buffer is full: the key is lost, as on the real machine
    // The word goes in before the tail moves, so the buffer never claims a key that is not yet
    // written.
    memory.write16(pc::kBiosDataAddress + tail, word);
    memory.write16(kKeyBufferTail, next);
}

void KeyboardBios::keyboard_interrupt(pc::Regs&)
{
    const std::uint8_t code = pc::inb(pc::kKeyboardDataPort);
    const std::uint8_t control = pc::inb(pc::kKeyboardControlPort);
    // The acknowledge bit is raised and then lowered, with the port's other bits written back as
    // read.
    pc::outb(pc::kKeyboardControlPort, static_cast<std::uint8_t>(control | pc::Keyboard::kAcknowledge));
    pc::outb(pc::kKeyboardControlPort, static_cast<std::uint8_t>(control & ~pc::Keyboard::kAcknowledge));

    pc::Regs intercept;
    intercept.set_ah(kKeyIntercept);
    intercept.set_al(code);
    // Set beforehand, so a handler that returns the registers untouched keeps the key. AL is read
    // back afterwards, so a hook can also put another code in its place.
    intercept.carry = true;
    pc::int86(pc::kSystemServicesVector, intercept);
    // A hook that clears the carry flag takes the code away.
    const bool stored = intercept.carry && handle_code(intercept.al());
    // Sent whether or not a key was stored; without it the interrupt controller would hold back
    // further keyboard interrupts.
    pc::outb(pc::kPicCommandPort, pc::kEndOfInterrupt);
    if (stored) {
        pc::Regs post;
        post.ax = kKeyStoredPost;
        pc::int86(pc::kSystemServicesVector, post);
    }
}

bool KeyboardBios::handle_code(std::uint8_t code)
{
    pc::PhysicalMemory& memory = m_board.machine().memory();
    std::uint8_t flags = memory.read8(kShiftFlags);
    const std::uint8_t scan = code & static_cast<std::uint8_t>(~pc::kBreakBit);
    const bool make = (code & pc::kBreakBit) == 0;
    // Comes before the test for releases, because letting go of a modifier must clear its flag.
    if (const std::uint8_t flag = modifier_flag(scan)) {
        flags = make ? static_cast<std::uint8_t>(flags | flag) : static_cast<std::uint8_t>(flags & ~flag);
        memory.write8(kShiftFlags, flags);
        return false;
    }
    if (!make)
        return false;
    if (scan == pc::kScanCapsLock) {
        memory.write8(kShiftFlags, static_cast<std::uint8_t>(flags ^ kCapsLockFlag));
        return false;
    }
    const bool ctrl = (flags & kCtrlFlag) != 0;
    if (ctrl && scan == pc::kScanScrollLock) {
        // Moving the tail to the head drops all waiting keys. The int 1Bh handler thus runs with
        // an empty buffer, and the word 0000h is stored after it.
        memory.write16(kKeyBufferTail, memory.read16(kKeyBufferHead));
        memory.write8(kBreakFlag, static_cast<std::uint8_t>(memory.read8(kBreakFlag) | kBreakSeen));
        pc::Regs regs;
        pc::int86(pc::kCtrlBreakVector, regs);
        store_key(0x0000);
        return false;
    }
    bool shift = (flags & (kLeftShiftFlag | kRightShiftFlag)) != 0;
    // The unshifted word's low byte tells whether the key is a letter. Caps Lock reverses Shift
    // for letters only, so Caps Lock with Shift gives a small letter, while a digit key still
    // follows Shift alone.
    const std::optional<std::uint16_t> plain = pc::bios_key_word(scan, false, false);
    const char character = plain ? static_cast<char>(*plain & 0xFF) : 0;
    if ((flags & kCapsLockFlag) && character >= 'a' && character <= 'z')
        shift = !shift;
    const std::optional<std::uint16_t> word = pc::bios_key_word(scan, shift, ctrl);
    if (!word)
        return false;
    store_key(*word);
    // True even if store_key() found the buffer full and dropped the word.
    return true;
}

void KeyboardBios::keyboard_service(pc::Regs& regs)
{
    switch (regs.ah()) {
    case 0x00:
    case 0x10: {
        // The listener is told once a call, before the loop, and only if there is no key yet.
        if (!peek_key())
            m_on_wait();
        // The BIOS waits with interrupts enabled, so that keys can come.
        const bool enabled = pc::interrupts_enabled();
        pc::sti();
        while (!peek_key()) {
            // Without this test the loop would spin forever once the source of keys has run dry.
            if (!m_board.keys().key_can_arrive()) {
                m_no_key();
                // The action may have pressed a key in the end's stead.
                if (m_board.keys().key_can_arrive())
                    continue;
                pc::log_not_handled("a wait for a key that can never come");
                break;
            }
            m_board.keys().key_wait_turn();
        }
        // Puts the caller's interrupt state back before the key is taken.
        if (!enabled)
            pc::cli();
        // The buffer is still empty if the wait was given up; AX is then 0.
        regs.ax = peek_key() ? take_key() : 0;
        return;
    }
    case 0x01:
    case 0x11:
        if (const std::optional<std::uint16_t> word = peek_key()) {
            regs.ax = *word;
            regs.zero = false;
        } else {
            regs.zero = true;
        }
        return;
    case 0x02:
        regs.set_al(m_board.machine().memory().read8(kShiftFlags));
        return;
    default:
        // The registers go back unchanged.
        pc::log_not_handled("keyboard BIOS function");
        return;
    }
}

}  // namespace bios
