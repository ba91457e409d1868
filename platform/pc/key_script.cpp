/*
 * Turns scripted keys into groups of scan codes sorted by due time, to be taken one key at a time.
 * The constructor expands each item and sorts once; add slips later keys in among those still
 * waiting. Entries before m_next have been handed out and stay in the list, and those from it on
 * must remain in time order.
 */
#include "platform/pc/key_script.h"

#include <algorithm>

#include "platform/pc/not_handled.h"
#include "platform/pc/scan_codes.h"

namespace pc {

std::vector<std::uint8_t> scan_codes_for_character(char c)
{
    const std::optional<KeyStroke> stroke = stroke_for_character(c);
    if (!stroke)
        return {};
    if (stroke->shift)
        return make_and_break_held(kScanLeftShift, stroke->scan);
    if (stroke->ctrl)
        return make_and_break_held(kScanCtrl, stroke->scan);
    return make_and_break(stroke->scan);
}

KeyScript::KeyScript(const std::vector<config::ScriptedKeys>& keys)
{
    for (const config::ScriptedKeys& key : keys) {
        const Picoseconds at = seconds_to_picoseconds(key.at_seconds);
        switch (key.kind) {
        case config::ScriptedKeys::Kind::ctrl_c:
            m_entries.push_back({at, make_and_break_held(kScanCtrl, kScanC)});
            break;
        case config::ScriptedKeys::Kind::ctrl_break:
            m_entries.push_back({at, make_and_break_held(kScanCtrl, kScanScrollLock)});
            break;
        case config::ScriptedKeys::Kind::text:
            for (char c : key.text) {
                std::vector<std::uint8_t> codes = scan_codes_for_character(c);
                if (codes.empty())
                    log_not_handled("a scripted key that no key types");
                else
                    m_entries.push_back({at, std::move(codes)});
            }
            break;
        }
    }
    // Keys in the order of their times; those of one time as written.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const TimedScanCodes& a, const TimedScanCodes& b) { return a.at < b.at; });
}

void KeyScript::add(TimedScanCodes key)
{
    // Searching from m_next keeps a key due earlier than those already taken from landing behind
    // them, where it would be skipped. With 1, 3, 3 and 5 waiting, a key at 3 goes just before the
    // 5.
    const auto later = std::upper_bound(m_entries.begin() + static_cast<std::ptrdiff_t>(m_next), m_entries.end(),
                                        key.at,
                                        [](Picoseconds at, const TimedScanCodes& entry) { return at < entry.at; });
    // The insertion can move the entries, so a reference from take_next must not be used after an
    // add.
    m_entries.insert(later, std::move(key));
}

}  // namespace pc
