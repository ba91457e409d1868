// The VPC_KEYS reader on any text, alone and through the settings: an
// accepted script holds only keys that the keyboard types, at times the
// machine's clock can hold, and the settings accept exactly the scripts
// that the reader accepts.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/config/scripted_keys.h"
#include "platform/config/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto keys = config::parse_scripted_keys(text);
    if (keys) {
        for (const config::ScriptedKeys& entry : *keys) {
            if (!std::isfinite(entry.at_seconds) || entry.at_seconds < 0 ||
                entry.at_seconds > config::kLatestKeySeconds)
                std::abort();
            for (const char c : entry.text) {
                if (!config::keyboard_types(c))
                    std::abort();
            }
        }
    }
    const config::SettingsResult settings = config::read_settings(
        [&](const std::string& name) { return name == "VPC_KEYS" ? std::optional<std::string>(text) : std::nullopt; });
    if (settings.error.empty() != keys.has_value())
        std::abort();
    return 0;
}
