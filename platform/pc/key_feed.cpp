/*
 * Feeds scripted, live and stop keys to the keyboard as scan codes. The constructor hooks into the
 * scheduler: scripted and live keys become outside events, offered only when they can go in, and
 * polling queues what the live source has typed. The stop key skips that queue and goes straight
 * to the keyboard. Each path notes the time of the last key, from which the endless-wait check on
 * the virtual clock measures its hour.
 */
#include "platform/pc/key_feed.h"

#include <algorithm>
#include <atomic>

#include "platform/pc/scan_codes.h"

namespace pc {

namespace {

// Atomic because a signal handler may set it while the machine runs; it is shared by the whole
// process, not held per feed.
std::atomic<bool> g_stop_key_requested{false};

constexpr Picoseconds kLongestKeylessWait = 3600 * kPicosecondsPerSecond;
constexpr std::int64_t kOutsideKeyWaitNs = 50'000'000;

bool is_ctrl_c(const std::vector<std::uint8_t>& codes) { return codes == make_and_break_held(kScanCtrl, kScanC); }

// The BIOS serves Ctrl-Break at once, storing nothing in the key buffer.
bool is_ctrl_break(const std::vector<std::uint8_t>& codes)
{
    return codes == make_and_break_held(kScanCtrl, kScanScrollLock);
}

}  // namespace

void request_stop_key() { g_stop_key_requested = true; }

KeyFeed::KeyFeed(Machine& machine, Scheduler& scheduler, Keyboard& keyboard,
                 const std::vector<config::ScriptedKeys>& keys)
    : m_machine(machine), m_scheduler(scheduler), m_keyboard(keyboard), m_script(keys)
{
    // Drops a request left from before this feed existed, which would otherwise press Enter in the
    // new run.
    g_stop_key_requested = false;
    Scheduler::OutsideEvents events;
    // A key that had to wait for room goes in as soon as there is some.
    events.next = [this] {
        Picoseconds next = kNever;
        if (live_key_can_go())
            next = m_live_keys.front().at;
        if (!m_script.finished() && script_key_has_room())
            next = std::min(next, m_script.next_time());
        return next;
    };
    events.happen = [this](Picoseconds t) {
        // On equal times the scripted key wins, since the live key must be strictly earlier. The
        // other branch relies on next having offered a key, as take_next needs an unfinished
        // script.
        const bool live_first = live_key_can_go() && m_live_keys.front().at <= t &&
                                (m_script.finished() || !script_key_has_room() ||
                                 m_live_keys.front().at < m_script.next_time());
        if (live_first) {
            for (std::uint8_t code : m_live_keys.front().codes)
                m_keyboard.receive(code);
            m_live_keys.pop_front();
        } else {
            for (std::uint8_t code : m_script.take_next())
                m_keyboard.receive(code);
        }
        m_last_key_time = t;
    };
    m_scheduler.set_outside_events(std::move(events));
    m_scheduler.on_outside_input().listen([this] { poll_key_source(); });
    m_scheduler.on_pause_turn().listen([this] { check_endless_wait(); });
}

void KeyFeed::set_key_source(KeySource source)
{
    m_key_source = std::move(source);
    m_scheduler.set_keys_wake(m_key_source.poll != nullptr);
}

bool KeyFeed::buffer_has_room() const { return !m_key_room || m_key_room(); }

bool KeyFeed::script_key_has_room() const { return !m_keyboard.has_codes() && buffer_has_room(); }

bool KeyFeed::live_key_can_go()
{
    if (m_live_keys.empty() || m_keyboard.has_codes())
        return false;
    // While the buffer is full, a break key goes ahead of the keys that
    // wait for room: it means "stop" now, not once they have been read.
    if (!buffer_has_room())
        std::stable_partition(m_live_keys.begin(), m_live_keys.end(), [](const LiveKey& key) {
            return is_ctrl_c(key.codes) || is_ctrl_break(key.codes);
        });
    // With the buffer full, a queue of A, Ctrl-C, B becomes Ctrl-C, A, B and still waits, because
    // Ctrl-C needs room; a Ctrl-Break at the head goes in.
    return buffer_has_room() || is_ctrl_break(m_live_keys.front().codes);
}

void KeyFeed::receive_scan_codes(const std::vector<std::uint8_t>& codes)
{
    for (std::uint8_t code : codes)
        m_keyboard.receive(code);
    if (!codes.empty())
        m_last_key_time = m_scheduler.now();
}

void KeyFeed::poll_key_source()
{
    if (m_outside_requests)
        m_outside_requests();
    // The exchange reads and clears in one step, so a request that arrives in between is kept for
    // the next turn.
    if (g_stop_key_requested.exchange(false))
        receive_scan_codes(make_and_break(kScanEnter));
    if (!m_key_source.poll)
        return;
    for (std::vector<std::uint8_t>& codes : m_key_source.poll())
        if (!codes.empty())
            m_live_keys.push_back({m_scheduler.now(), std::move(codes)});
    // Asked only after the poll, so the source's last keys are already queued when it is dropped.
    if (m_key_source.ended && m_key_source.ended())
        set_key_source({});
}

bool KeyFeed::key_can_arrive() const
{
    return m_keyboard.has_codes() || (!m_script.finished() && script_key_has_room()) || !m_live_keys.empty() ||
           m_key_source.poll != nullptr || g_stop_key_requested.load();
}

void KeyFeed::check_endless_wait()
{
    if (m_scheduler.clock().mode() != MachineClock::Mode::virtual_time || !m_endless_wait || m_endless_wait_ended ||
        key_can_arrive() || m_scheduler.now() - m_last_key_time < kLongestKeylessWait)
        return;
    // Set before the listener is told, so that a wait inside the listener cannot set it off again.
    m_endless_wait_ended = true;
    m_endless_wait();
}

void KeyFeed::key_wait_turn()
{
    if (m_scheduler.clock().mode() == MachineClock::Mode::virtual_time && m_script.finished() &&
        m_live_keys.empty() && !m_keyboard.has_codes() && m_key_source.poll) {
        // This sleep passes host time only, at most 50 ms; the virtual clock stays where it is.
        HostTime& host_time = m_scheduler.clock().host_time();
        host_time.sleep_until(host_time.now_ns() + kOutsideKeyWaitNs, true);
    }
    m_machine.pause();
}

}  // namespace pc
