// Reading the built manual pages: one section's source lines, and a
// SYNOPSIS set as the reader sees it.
#pragma once

#include <string>
#include <vector>

namespace programs_test {

// The page's source text, from the build folder's man/.
std::string man_page_source(const std::string& page);

// The source lines of the section headed ".SH name", up to the next ".SH".
std::vector<std::string> man_section(const std::string& source, const std::string& name);

// The lines of a SYNOPSIS as one line of text: font macros dropped, the
// alternating ones (.RB, .BI ...) joining their words, the others putting
// a blank between them, "\-" as "-".
std::string synopsis_text(const std::vector<std::string>& lines);

}  // namespace programs_test
