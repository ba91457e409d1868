// The names of the machine's settings. Every variable whose name begins
// with VPC_ is taken as meant for the machine, so a misspelt one is refused
// instead of being silently ignored.
#pragma once

#include <string>
#include <vector>

namespace config {

inline constexpr const char* kSettingPrefix = "VPC_";

// Every name the machine reads, VPC_DRIVE_A to VPC_DRIVE_Z among them.
const std::vector<std::string>& known_setting_names();

// The names in the process environment that begin with VPC_.
std::vector<std::string> process_setting_names();

// The known name nearest to an unknown one: fewest letters added, removed
// or changed, case not counted; the earlier one on a tie.
std::string closest_setting_name(const std::string& unknown);

// One line naming the first unknown name and the closest known one;
// empty when every name is known.
std::string unknown_setting_error(const std::vector<std::string>& names);

}  // namespace config
