#include "platform/pc/key_feed.h"

#include <poll.h>

#include <atomic>

#include "platform/pc/scan_codes.h"

namespace pc {

namespace {

std::atomic<bool> g_stop_key_requested{false};

constexpr Picoseconds kLongestKeylessWait = 3600 * kPicosecondsPerSecond;
constexpr int kOutsideKeyWaitMs = 50;

}  // namespace

void request_stop_key() { g_stop_key_requested = true; }

KeyFeed::KeyFeed(Machine& machine, Scheduler& scheduler, Keyboard& keyboard,
                 const std::vector<config::ScriptedKeys>& keys)
    : m_machine(machine), m_scheduler(scheduler), m_keyboard(keyboard), m_script(keys)
{
    g_stop_key_requested = false;
    Scheduler::OutsideEvents events;
    // A key that had to wait for room goes in as soon as there is some.
    events.next = [this] {
        return m_script.finished() || !script_key_has_room() ? kNever : m_script.next_time();
    };
    events.happen = [this](Picoseconds t) {
        for (std::uint8_t code : m_script.take_next())
            m_keyboard.receive(code);
        m_last_key_time = t;
    };
    m_scheduler.set_outside_events(std::move(events));
    m_scheduler.on_outside_input().listen([this] { poll_key_source(); });
    m_scheduler.on_pause_turn().listen([this] { check_endless_wait(); });
}

void KeyFeed::set_key_source(KeySource source)
{
    m_key_source = std::move(source);
    m_scheduler.set_wake_fd(m_key_source.input_fd);
}

bool KeyFeed::script_key_has_room() const { return !m_keyboard.has_codes() && (!m_key_room || m_key_room()); }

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
    if (g_stop_key_requested.exchange(false))
        receive_scan_codes(make_and_break(kScanEnter));
    if (m_key_source.poll)
        receive_scan_codes(m_key_source.poll());
}

bool KeyFeed::key_can_arrive() const
{
    return m_keyboard.has_codes() || (!m_script.finished() && script_key_has_room()) ||
           m_key_source.poll != nullptr || g_stop_key_requested.load();
}

void KeyFeed::check_endless_wait()
{
    if (m_scheduler.clock().mode() != MachineClock::Mode::virtual_time || !m_endless_wait || m_endless_wait_ended ||
        key_can_arrive() || m_scheduler.now() - m_last_key_time < kLongestKeylessWait)
        return;
    m_endless_wait_ended = true;
    m_endless_wait();
}

void KeyFeed::key_wait_turn()
{
    if (m_scheduler.clock().mode() == MachineClock::Mode::virtual_time && m_script.finished() &&
        !m_keyboard.has_codes() && m_key_source.input_fd >= 0) {
        pollfd fd{m_key_source.input_fd, POLLIN, 0};
        ::poll(&fd, 1, kOutsideKeyWaitMs);
    }
    m_machine.pause();
}

}  // namespace pc
