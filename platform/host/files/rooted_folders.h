// How a folder of the host is written where a setting names one
// (VPC_DRIVE_X): from the root of the host's file system, as the host's
// users type folders. Only the text is judged; the host is not asked
// whether the folder is there.
#pragma once

#include <optional>
#include <string>

namespace host {

// The folder as a path of the host's file system (file_system.h), where the
// text names one from the root; nothing where it does not.
std::optional<std::string> folder_from_root(const std::string& typed);

// The forms that folder_from_root takes, in words, for the line that
// refuses a setting.
std::string folder_from_root_forms();

}  // namespace host
