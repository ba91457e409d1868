/*
 * Carries DOS reads and writes to host descriptors and reads keys from the BIOS keyboard, letting
 * a pending break reach its handler while a read waits. Console::read() holds a Reading object for
 * its whole length, so that a callback learns when reading starts and ends.
 */
#include "platform/dos/devices.h"

#include "platform/dos/break_handling.h"
#include "platform/host/files/standard_streams.h"
#include "platform/host/files/write_all.h"
#include "platform/host/time/waits.h"
#include "platform/pc/cpu.h"
#include "platform/pc/interrupt_vectors.h"

namespace dos {

namespace {

constexpr std::uint8_t kReadKey = 0x00;

// Waits until fd has input or has ended; false after an error.
bool wait_for_input(int fd)
{
    while (true) {
        poll_break();
        const host::WaitEnd end = host::wait_for_input(fd, host::kNoEnd);
        // An interrupted wait goes round again, so a break requested by a signal is handled before
        // waiting goes on.
        if (end != host::WaitEnd::interrupted)
            return end == host::WaitEnd::ready;
    }
}

}  // namespace

Result<std::uint16_t> HostStream::read(void* buffer, std::uint16_t count)
{
    if (count == 0 || !wait_for_input(m_fd))
        return std::uint16_t{0};
    const host::Result<std::size_t> got = host::read_some(m_fd, buffer, count);
    if (!got.ok())
        return Result<std::uint16_t>::failure(error_from_errno(got.error_number()));
    return static_cast<std::uint16_t>(got.value());
}

Result<std::uint16_t> HostStream::write(const void* buffer, std::uint16_t count)
{
    if (m_before_write)
        m_before_write(std::string_view(static_cast<const char*>(buffer), count));
    const host::Written written = host::write_all(m_fd, buffer, count);
    // A write that fails partway still reports success with the bytes that went out; only one that
    // wrote nothing is an error.
    if (!written.ok() && written.bytes == 0)
        return Result<std::uint16_t>::failure(error_from_errno(written.error.number));
    return static_cast<std::uint16_t>(written.bytes);
}

Console::Reading::Reading(Console& console) : m_console(console)
{
    // Reads can nest, as when a break handler reads the console itself; only the outermost one
    // reports.
    if (m_console.m_depth++ == 0 && m_console.m_on_reading)
        m_console.m_on_reading(true);
}

Console::Reading::~Reading()
{
    if (--m_console.m_depth == 0 && m_console.m_on_reading)
        m_console.m_on_reading(false);
}

Result<std::uint16_t> Console::read(void* buffer, std::uint16_t count)
{
    const Reading reading(*this);
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    std::uint16_t done = 0;
    while (done < count) {
        // A Ctrl-Break, or a Ctrl-C from the host, that came meanwhile.
        poll_break();
        pc::Regs key;
        key.set_ah(kReadKey);
        pc::int86(pc::kKeyboardVector, key);
        // Keys without a character, such as function keys, and a handled Ctrl-C store nothing, so
        // the loop goes on until count bytes are in.
        if (key.al() == 0 || break_on_ctrl_c(key.ax))
            continue;
        bytes[done++] = key.al();
    }
    return done;
}

}  // namespace dos
