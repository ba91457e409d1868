// Every VPC_ setting that the machine reads, each once: its name, the forms
// that its refusal line lists (ranges included, written from the same
// numbers that the reader checks), and the reader that stores a good
// value. Reading the settings, refusing a bad value, knowing a name and
// hinting at the closest one all go through this table, and
// vpc-settings(7) lists the same names in the same order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/config/settings.h"

namespace config {

struct SettingRow {
    std::string name;
    std::string forms;
    // Stores the value in the settings; false when it is none of the forms.
    std::function<bool(const std::string& value, Settings& settings)> read;
};

// In the order the settings are read, VPC_DRIVE_A to VPC_DRIVE_Z a row each.
const std::vector<SettingRow>& setting_table();

}  // namespace config
