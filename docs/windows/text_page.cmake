# Renders one manual page as the plain text of the Windows zip, for a
# system without man: the page's Windows section goes in before SEE ALSO,
# groff renders it as man would at 78 columns (without hyphenation, left
# aligned, no bold or underline by overstriking), and the lines end in CR
# LF as Windows' editors want them.
#
#   cmake -DGROFF=groff -DPAGE=veltron.1 -DADDITION="common.roff;veltron.roff" -DOUTPUT=veltron.txt -P text_page.cmake
set(addition "")
foreach(part ${ADDITION})
  file(READ ${part} text)
  string(APPEND addition "${text}")
endforeach()
file(READ ${PAGE} page)
string(FIND "${page}" "\n.SH SEE ALSO" see_also)
if(see_also EQUAL -1)
  message(FATAL_ERROR "${PAGE} has no SEE ALSO section to put the Windows section before")
endif()
math(EXPR after "${see_also} + 1")
string(SUBSTRING "${page}" 0 ${after} before_text)
string(SUBSTRING "${page}" ${after} -1 after_text)
# Left alignment for the whole page, set once the title has set its own.
string(REGEX REPLACE "^(\\.TH[^\n]*\n)" "\\1.ad l\n" before_text "${before_text}")

set(source ${OUTPUT}.man)
file(WRITE ${source} "${before_text}${addition}${after_text}")
execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou -rHY=0 -ww ${source}
  OUTPUT_VARIABLE text ERROR_VARIABLE problems RESULT_VARIABLE status)
file(REMOVE ${source})
if(NOT status EQUAL 0 OR NOT problems STREQUAL "")
  message(FATAL_ERROR "groff could not render ${PAGE}:\n${problems}")
endif()
string(REGEX REPLACE "\n+$" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
