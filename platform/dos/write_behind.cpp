#include "platform/dos/write_behind.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/host/files/file.h"
#include "platform/host/signals/emergency_actions.h"

namespace dos {

namespace {

// Every buffer of the process, for its end: more than the file handles of
// one program, since tests hold several programs' tables at once.
constexpr std::size_t kSlots = 64;
std::array<std::atomic<WriteBehind*>, kSlots> g_buffers{};

// Set while the end of the process writes the buffers out. Until it is
// cleared, no buffer is refilled or freed: the thread that writes them out
// may not be the program's, and the process ends by its signal as soon as
// it is done.
std::atomic<bool> g_writing_at_end{false};

void write_out_every_buffer(void*)
{
    g_writing_at_end.store(true);
    for (const std::atomic<WriteBehind*>& slot : g_buffers) {
        if (const WriteBehind* buffer = slot.load())
            buffer->write_out_at_end();
    }
    g_writing_at_end.store(false);
}

// Whether the end of the process writes the buffers out: false where every
// slot for emergency actions is taken.
bool end_writes_buffers_out()
{
    static std::once_flag added;
    static bool hooked = false;
    std::call_once(added, [] { hooked = host::add_emergency_action(write_out_every_buffer, nullptr) >= 0; });
    return hooked;
}

void wait_while_writing_at_end()
{
    while (g_writing_at_end.load())
        std::this_thread::yield();
}

int take_slot(WriteBehind* buffer)
{
    for (std::size_t i = 0; i < kSlots; ++i) {
        WriteBehind* empty = nullptr;
        if (g_buffers[i].compare_exchange_strong(empty, buffer))
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

WriteBehind::WriteBehind(host::File& file, std::uint64_t size_limit)
    : m_file(file), m_reserves(file.keeps_reservations()), m_size_limit(size_limit)
{
    if (!m_reserves)
        return;
    m_buffer = pages::PageBuffer(kRunBytes + pages::kPageBytes + pages::kCopyBand, 0);
    m_slot = end_writes_buffers_out() ? take_slot(this) : -1;
    if (m_slot < 0) {
        m_reserves = false;
        m_buffer = pages::PageBuffer();
    }
}

WriteBehind::~WriteBehind()
{
    if (m_slot < 0)
        return;
    g_buffers[static_cast<std::size_t>(m_slot)].store(nullptr);
    wait_while_writing_at_end();
}

bool WriteBehind::gather(std::uint64_t position, const void* bytes, std::size_t count, std::uint64_t limit_end)
{
    assert(limit_end <= UINT32_MAX && count <= kBufferBytes);
    if (count == 0)
        return true;
    const std::uint64_t end = position + count;
    const std::uint64_t limit = std::min(limit_end, m_size_limit);
    if (!m_reserves || end > limit || !reserve(position, end, limit)) {
        write_out();
        return false;
    }
    if (m_length > 0 && position != m_start + m_length) {
        write_out();
        if (m_error != 0)
            return false;
    } else if (m_length > 0 && reaches_block_end()) {
        write_out_to_block_end(bytes);
        if (m_error != 0)
            return false;
    }
    if (m_length == 0) {
        m_start = position;
        m_place = pages::place_in_page(position);
        if (pages::in_copy_band(m_buffer.data() + m_place, bytes))
            m_place += pages::kCopyBand;
    }
    std::memcpy(gathered() + m_length, bytes, count);
    m_length += count;
    publish();
    return true;
}

void WriteBehind::publish()
{
    m_published.store(m_start | (std::uint64_t{m_length} << kLengthShift) | (std::uint64_t{m_place} << kPlaceShift),
                      std::memory_order_release);
}

bool WriteBehind::reserve(std::uint64_t position, std::uint64_t end, std::uint64_t limit_end)
{
    if (position >= m_reserved_from && end <= m_reserved_to)
        return true;
    // Space that follows on what is reserved extends it; anywhere else it
    // starts anew at the write.
    const bool follows = position >= m_reserved_from && position <= m_reserved_to && m_reserved_to > 0;
    const std::uint64_t from = follows ? m_reserved_to : position;
    const std::uint64_t to = std::min(std::max(end, from + m_reservation_step), limit_end);
    if (const host::Status reserved = m_file.reserve(from, to - from); !reserved.ok()) {
        // A file system without reservations says so at the first one.
        if (reserved.error_number() == EOPNOTSUPP)
            m_reserves = false;
        write_out();
        give_back();
        return false;
    }
    if (!follows)
        m_reserved_from = from;
    m_reserved_to = to;
    m_holds_reservation.store(true);
    m_reservation_step = std::min(2 * m_reservation_step, kLargestReservation);
    return true;
}

void WriteBehind::write_out()
{
    if (m_length == 0)
        return;
    const host::Written written = m_file.write_at(gathered(), m_length, m_start);
    m_published.store(0);
    wait_while_writing_at_end();
    m_length = 0;
    keep_failure(written);
}

void WriteBehind::write_out_to_block_end(const void* next)
{
    const std::uint64_t block_end = (m_start / kBufferBytes + 1) * kBufferBytes;
    const std::size_t whole = static_cast<std::size_t>(block_end - m_start);
    const std::size_t kept = m_length - whole;
    // The kept bytes go to the buffer's start, the place of their offset (a
    // page's start), or kCopyBand further on where the program's next bytes
    // would be copied in behind them from 1 to kCopyBand - 1 bytes before.
    std::size_t place = 0;
    if (pages::in_copy_band(m_buffer.data() + place + kept, next))
        place += pages::kCopyBand;
    // A run too short before the block's end for them to move out of their
    // own way goes out whole.
    if (place + kept > m_place + whole) {
        write_out();
        return;
    }
    const host::Written written = m_file.write_at(gathered(), whole, m_start);
    if (!written.ok()) {
        m_published.store(0);
        wait_while_writing_at_end();
        m_length = 0;
        keep_failure(written);
        return;
    }
    // While they move, the end of the process finds them where they were:
    // the copy overwrites the start of the run just written, not them.
    m_moving_from.store(m_place + whole, std::memory_order_relaxed);
    m_published.store(block_end | (std::uint64_t{kept} << kLengthShift) | (std::uint64_t{kMovingPlace} << kPlaceShift),
                      std::memory_order_release);
    wait_while_writing_at_end();
    std::memcpy(m_buffer.data() + place, gathered() + whole, kept);
    m_start = block_end;
    m_length = kept;
    m_place = place;
    publish();
    wait_while_writing_at_end();
}

void WriteBehind::keep_failure(const host::Written& written)
{
    if (!written.ok() && m_error == 0) {
        m_error = written.error.number;
        m_failed_at = m_start + written.bytes;
    }
}

void WriteBehind::give_back()
{
    if (m_reserved_to == 0)
        return;
    // Only what lies past the file's end goes: nothing the file holds. A
    // cut that fails leaves the space reserved, and the file as it is.
    if (const host::Result<host::FileStatus> status = m_file.status(); status.ok())
        m_file.truncate(status.value().size_bytes);
    m_reserved_from = 0;
    m_reserved_to = 0;
    m_holds_reservation.store(false);
}

int WriteBehind::take_error() { return std::exchange(m_error, 0); }

void WriteBehind::write_out_at_end() const
{
    const std::uint64_t published = m_published.load(std::memory_order_acquire);
    const auto length = static_cast<std::size_t>((published >> kLengthShift) & ((1u << kLengthBits) - 1));
    auto place = static_cast<std::size_t>(published >> kPlaceShift);
    if (place == kMovingPlace)
        place = m_moving_from.load(std::memory_order_relaxed);
    if (length > 0)
        m_file.write_at(m_buffer.data() + place, length, published & UINT32_MAX);
    // Then the space reserved past the file's end goes back, as at a close:
    // the file is cut to its own length (fstat and ftruncate are safe in a
    // signal handler). A file with nothing reserved is not touched.
    if (!m_holds_reservation.load())
        return;
    if (const host::Result<host::FileStatus> status = m_file.status(); status.ok())
        m_file.truncate(status.value().size_bytes);
}

}  // namespace dos
