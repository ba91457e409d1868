/*
 * Turns environment variables into a Settings, or into one error line. Unknown names are refused
 * first; then each table row looks its name up and reads the value, up to the first refusal.
 */
#include "platform/config/settings.h"

#include <cstdlib>

#include "platform/config/setting_names.h"
#include "platform/config/setting_table.h"
#include "facts/shown_text.h"

namespace config {

Environment process_environment()
{
    return [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr)
            return std::nullopt;
        return std::string(value);
    };
}

SettingsResult read_settings(const Environment& env)
{
    SettingsResult result;
    for (const SettingRow& row : setting_table()) {
        const std::optional<std::string> value = env(row.name);
        // An unset variable keeps the field's default, but one set to nothing still goes to the
        // reader: an empty VPC_CLOCK matches no word and is refused.
        if (value && !row.read(*value, result.settings)) {
            result.error =
                "bad value for " + row.name + ": \"" + facts::shown_text(*value) + "\" (accepted: " + row.forms + ")";
            // Values of earlier rows are already stored here, so callers must look at the error
            // before using the settings.
            return result;
        }
    }
    return result;
}

SettingsResult read_process_settings()
{
    const std::string unknown = unknown_setting_error(process_setting_names());
    if (!unknown.empty()) {
        SettingsResult result;
        result.error = unknown;
        return result;
    }
    return read_settings(process_environment());
}

}  // namespace config
