// A fixed table of actions that a signal handler runs: threads add and
// remove them under a mutex, and a handler walks the table with atomic
// loads only, so that it never waits on a lock the interrupted thread may
// hold.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>

namespace host {

using EmergencyAction = void (*)(void* context);

template <std::size_t kSlots>
class SignalActionSlots {
public:
    // A slot to hand back to remove; -1 when all are taken.
    int add(EmergencyAction action, void* context)
    {
        const std::lock_guard lock(m_mutex);
        for (std::size_t i = 0; i < kSlots; ++i) {
            if (m_slots[i].action.load() == nullptr) {
                m_slots[i].context.store(context);
                m_slots[i].action.store(action);
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    void remove(int slot)
    {
        if (slot < 0 || static_cast<std::size_t>(slot) >= kSlots)
            return;
        const std::lock_guard lock(m_mutex);
        m_slots[static_cast<std::size_t>(slot)].action.store(nullptr);
    }

    // Runs every action and keeps it for the next time.
    void run_each()
    {
        for (Slot& slot : m_slots) {
            const EmergencyAction action = slot.action.load();
            if (action != nullptr)
                action(slot.context.load());
        }
    }

    // Runs every action and takes it out first, so that each runs once even
    // if another signal comes in while they run.
    void run_each_once()
    {
        for (Slot& slot : m_slots) {
            const EmergencyAction action = slot.action.exchange(nullptr);
            if (action != nullptr)
                action(slot.context.load());
        }
    }

private:
    struct Slot {
        std::atomic<EmergencyAction> action{nullptr};
        std::atomic<void*> context{nullptr};
    };

    std::array<Slot, kSlots> m_slots;
    std::mutex m_mutex;  // only between threads that add and remove
};

}  // namespace host
