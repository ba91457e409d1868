// How the host's paths are spelt as its users type them: the characters
// that separate folders, and a folder given from the root where a setting
// names one (VPC_DRIVE_X). Only the text is judged; the host is not asked
// whether the folder is there.
#pragma once

#include <optional>
#include <string>

namespace host {

// Whether the character separates folders in a path the user typed: "/"
// on every host, "\" too on Windows.
bool is_path_separator(char c);

// The folder as a path of the host's file system (file_system.h), where the
// text names one from the root; nothing where it does not.
std::optional<std::string> folder_from_root(const std::string& typed);

// The forms that folder_from_root takes, in words, for the line that
// refuses a setting.
std::string folder_from_root_forms();

}  // namespace host
