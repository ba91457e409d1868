// The keys of VPC_KEYS as scan codes at machine times: each character
// becomes the make and break codes of its key, with Shift or Ctrl held
// around it where the character needs them; ^C and ^Break are Ctrl with
// C and Ctrl with Scroll Lock. The script hands out one key at a time, so
// that the one who types it can wait until the machine has room for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/config/settings.h"
#include "platform/pc/clock.h"

namespace pc {

struct TimedScanCodes {
    Picoseconds at = 0;
    std::vector<std::uint8_t> codes;
};

// The make and break codes that type one character; empty when no key
// types it.
std::vector<std::uint8_t> scan_codes_for_character(char c);

class KeyScript {
public:
    explicit KeyScript(const std::vector<config::ScriptedKeys>& keys);

    bool finished() const { return m_next == m_entries.size(); }
    // When the next key is due.
    Picoseconds next_time() const { return finished() ? kNever : m_entries[m_next].at; }
    // The codes of the next key; the script must not be finished.
    const std::vector<std::uint8_t>& take_next() { return m_entries[m_next++].codes; }
    // One more key, after those not yet taken that are due at its time or
    // before it.
    void add(TimedScanCodes key);

private:
    std::vector<TimedScanCodes> m_entries;
    std::size_t m_next = 0;
};

}  // namespace pc
