#include "platform/dos/write_behind.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/host/signals/emergency_actions.h"
#include "platform/host/files/write_all.h"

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
        sched_yield();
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

std::uint64_t process_file_size_limit()
{
    struct rlimit limit {};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return UINT64_MAX;
    return limit.rlim_cur;
}

}  // namespace

bool file_system_keeps_reservations(int fd)
{
    struct statfs fs {};
    if (fstatfs(fd, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case TMPFS_MAGIC: return true;
    default: return false;
    }
}

WriteBehind::WriteBehind(int fd) : m_fd(fd), m_reserves(file_system_keeps_reservations(fd)), m_size_limit(process_file_size_limit())
{
    if (!m_reserves)
        return;
    m_buffer = pages::PageBuffer(kBufferBytes + pages::kPageBytes + pages::kCopyBand, 0);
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
    if (m_length > 0 && (position != m_start + m_length || m_length + count > kBufferBytes)) {
        write_out();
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
    m_published.store(m_start | (std::uint64_t{m_length} << 32), std::memory_order_release);
    return true;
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
    int result = 0;
    do {
        result = fallocate(m_fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(from), static_cast<off_t>(to - from));
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // A file system without reservations says so at the first one.
        if (errno == EOPNOTSUPP || errno == ENOSYS)
            m_reserves = false;
        write_out();
        give_back();
        return false;
    }
    if (!follows)
        m_reserved_from = from;
    m_reserved_to = to;
    m_reservation_step = std::min(2 * m_reservation_step, kLargestReservation);
    return true;
}

void WriteBehind::write_out()
{
    if (m_length == 0)
        return;
    const host::WriteOutcome outcome = host::write_all_at(m_fd, gathered(), m_length, m_start);
    m_published.store(0);
    wait_while_writing_at_end();
    m_length = 0;
    if (!outcome.ok() && m_error == 0)
        m_error = outcome.error;
}

void WriteBehind::give_back()
{
    if (m_reserved_to == 0)
        return;
    // Only what lies past the file's end goes: nothing the file holds. A
    // cut that fails leaves the space reserved, and the file as it is.
    struct stat st {};
    if (fstat(m_fd, &st) == 0) {
        while (ftruncate(m_fd, st.st_size) != 0 && errno == EINTR) {
        }
    }
    m_reserved_from = 0;
    m_reserved_to = 0;
}

int WriteBehind::take_error() { return std::exchange(m_error, 0); }

void WriteBehind::write_out_at_end() const
{
    const std::uint64_t published = m_published.load();
    const std::size_t length = static_cast<std::size_t>(published >> 32);
    if (length > 0)
        host::write_all_at(m_fd, gathered(), length, published & UINT32_MAX);
}

}  // namespace dos
