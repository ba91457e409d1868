// The lines the virtual machine has for the user about itself ("virtual
// machine: ..."): a run listens and gives them among the host's own
// notices; with no one listening they go to standard error.
#pragma once

#include <string>

#include "seams/notify.h"

namespace pc {

seams::Notify<const std::string&>& on_machine_notice();
// One line, without its line end.
void machine_notice(const std::string& line);

}  // namespace pc
