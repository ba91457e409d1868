// The run-time library's console output: text to standard output (DOS
// handle 1). A write that fails or stores fewer bytes than asked is the
// fatal run-time error 101.
#pragma once

#include <string_view>

namespace rtl {

void console_write(std::string_view text);
// The text and a line end, CR LF.
void console_write_line(std::string_view text);

}  // namespace rtl
