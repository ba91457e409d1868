// "Tell me when": how a lower floor tells the floor above that something
// happened, without knowing what that floor is. The floor that owns the
// event keeps one Notify for it and calls it when the event comes; the
// floor above sets the one listener once, where it joins the floors.
// Setting it again takes the place of the one before (a test puts its own
// where the run's would be, or none), and with none set the event goes
// nowhere. A listener that must do several things is one listener that does
// them, in the order its setter gives.
#pragma once

#include <functional>
#include <utility>

namespace seams {

template <typename... Args>
class Notify {
public:
    using Listener = std::function<void(Args...)>;

    void listen(Listener listener) { m_listener = std::move(listener); }
    // Whether anyone listens.
    explicit operator bool() const { return static_cast<bool>(m_listener); }
    void operator()(Args... args) const
    {
        if (m_listener)
            m_listener(args...);
    }

private:
    Listener m_listener;
};

}  // namespace seams
