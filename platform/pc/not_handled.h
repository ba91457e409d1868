// A chip mode or BIOS function that the model does not cover is logged
// once per kind as "not handled" (machine_notices.h), and kept for tests,
// which can insist that the log stays empty.
#pragma once

#include <string>
#include <vector>

namespace pc {

void log_not_handled(const std::string& what);
// Every kind logged since the start or the last clear.
const std::vector<std::string>& not_handled_log();
void clear_not_handled_log();

}  // namespace pc
