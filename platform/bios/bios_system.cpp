/*
 * Fills in the ROM identification, vectors and chip set-up, then serves the timer tick, int 15h
 * and int 1Ah. The clock is kept in the BIOS data area of the machine's memory, not in the class:
 * timer_tick() advances the count and raises the midnight flag, and time_of_day() reads or
 * replaces them. Sound calls on int 1Ah go on to the function given to the constructor.
 */
#include "platform/bios/bios_system.h"

#include "platform/bios/bios_data.h"
#include "platform/pc/cpu.h"
#include "platform/pc/interrupt_vectors.h"
#include "platform/pc/not_handled.h"
#include "platform/pc/ports.h"

namespace bios {

namespace {

// After power-on only the timer, the keyboard and the diskette (IRQ 6)
// are enabled.
constexpr std::uint8_t kPowerOnMask = 0xBC;
// Selects low byte then high byte for channel 0, so the divisor has to follow as two writes.
constexpr std::uint8_t kPitChannel0Mode3 = 0x36;

constexpr std::uint8_t kTandyModel = 0xFF;
constexpr std::uint8_t kTandyId = 0x21;
constexpr std::uint8_t kAtModel = 0xFC;
constexpr std::uint8_t kSubmodelSl = 0x00;
constexpr std::uint8_t kSubmodelTl = 0x01;
constexpr std::uint8_t kFunctionNotSupported = 0x86;

std::uint8_t model_byte(config::Model model) { return model == config::Model::at ? kAtModel : kTandyModel; }

// The shim model reports itself as a TL; the remaining models, the AT among them, get submodel
// 00h.
std::uint8_t submodel_byte(config::Model model) { return model == config::Model::tl || model == config::Model::shim ? kSubmodelTl : kSubmodelSl; }

}  // namespace

SystemBios::SystemBios(pc::Board& board, config::Model model, std::function<void(pc::Regs&)> sound_service)
    : m_board(board), m_model(model), m_sound_service(std::move(sound_service))
{
}

void SystemBios::install()
{
    pc::Machine& m = m_board.machine();
    pc::PhysicalMemory& memory = m.memory();
    memory.write8(pc::kModelByteAddress, model_byte(m_model));
    if (m_model != config::Model::at)
        memory.write8(pc::kTandyIdAddress, kTandyId);
    // The configuration table: its length word, then model, submodel,
    // BIOS revision and feature bytes.
    const std::uint32_t table = kConfigurationTable.physical();
    // The length does not count its own two bytes: 8 covers offsets 2 to 9, which is where the
    // loop below stops.
    memory.write16(table, 8);
    memory.write8(table + 2, model_byte(m_model));
    memory.write8(table + 3, submodel_byte(m_model));
    for (std::uint32_t i = 4; i < 10; ++i)
        memory.write8(table + i, 0);
    memory.write16(kTickCount, 0);
    memory.write16(kTickCount + 2, 0);

    m.install_handler_at(kInt08Entry, [this](pc::Regs& regs) { timer_tick(regs); });
    m.install_handler_at(kInt15Entry, [this](pc::Regs& regs) { system_services(regs); });
    m.install_handler_at(kInt1AEntry, [this](pc::Regs& regs) { time_of_day(regs); });
    m.set_vector(pc::kTimerTickVector, kInt08Entry);
    m.set_vector(pc::kSystemServicesVector, kInt15Entry);
    m.set_vector(pc::kSoundBiosVector, kInt1AEntry);

    // The mask is opened only after the vectors are set, so the first tick finds its handler.
    m.out(pc::kPicMaskPort, kPowerOnMask);
    m.out(pc::kPitControlPort, kPitChannel0Mode3);
    // A divisor of 0 counts as 65536, the slowest rate, about 18.2 ticks a second.
    m.out(pc::kPitChannel0Port, 0);
    m.out(pc::kPitChannel0Port, 0);
}

void SystemBios::timer_tick(pc::Regs&)
{
    pc::PhysicalMemory& memory = m_board.machine().memory();
    std::uint32_t ticks = memory.read16(kTickCount) | (static_cast<std::uint32_t>(memory.read16(kTickCount + 2)) << 16);
    // The comparison also catches a count that AH=01h set beyond a day; the next tick takes it
    // back to 0.
    if (++ticks >= kTicksPerDay) {
        ticks = 0;
        // This is a flag, not a count of days: a second midnight before anyone reads it leaves it
        // at 1.
        memory.write8(kMidnightFlag, 1);
    }
    memory.write16(kTickCount, static_cast<std::uint16_t>(ticks & 0xFFFF));
    memory.write16(kTickCount + 2, static_cast<std::uint16_t>(ticks >> 16));
    pc::Regs user;
    // The user hook runs before the end of interrupt, so the timer IRQ is still in service
    // meanwhile. It gets fresh registers, and what it leaves in them is dropped.
    pc::int86(pc::kUserTickVector, user);
    pc::outb(pc::kPicCommandPort, pc::kEndOfInterrupt);
}

void SystemBios::system_services(pc::Regs& regs)
{
    switch (regs.ah()) {
    // Carry must go back as the keyboard interrupt set it; clearing it would drop the scan code.
    case 0x4F: return;
    case 0x90:
    case 0x91:
        regs.set_ah(0);
        regs.carry = false;
        return;
    case 0xC0:
        regs.es = kConfigurationTable.segment;
        regs.bx = kConfigurationTable.offset;
        regs.set_ah(0);
        regs.carry = false;
        return;
    default:
        regs.set_ah(kFunctionNotSupported);
        regs.carry = true;
        return;
    }
}

void SystemBios::time_of_day(pc::Regs& regs)
{
    pc::PhysicalMemory& memory = m_board.machine().memory();
    switch (regs.ah()) {
    case 0x00:
        regs.cx = memory.read16(kTickCount + 2);
        regs.dx = memory.read16(kTickCount);
        regs.set_al(memory.read8(kMidnightFlag));
        // Reading clears the flag, so a midnight is reported once: AL=1 on the first call after
        // it, 0 on the next.
        memory.write8(kMidnightFlag, 0);
        return;
    case 0x01:
        memory.write16(kTickCount + 2, regs.cx);
        memory.write16(kTickCount, regs.dx);
        // Setting the clock also discards a midnight that has not been read yet.
        memory.write8(kMidnightFlag, 0);
        return;
    default:
        // The machine without the DAC has no sound BIOS: its int 1Ah
        // returns these calls untouched.
        if (regs.ah() >= 0x80 && regs.ah() <= 0x84 && m_model != config::Model::at) {
            // The sound service gets the caller's own registers, so its results, carry included,
            // go straight back.
            m_sound_service(regs);
            return;
        }
        if (m_model != config::Model::at)
            pc::log_not_handled("time-of-day BIOS function");
        regs.carry = true;
        return;
    }
}

}  // namespace bios
