# The Windows zip: `cpack` in the build folder packs what `cmake --install`
# installs (the four programs, statically linked, the licence and a text
# page for each manual page, all at the zip's top) into
# tandy-sound-tools-VERSION-win64.zip, for a Windows machine with nothing
# else installed. Text files end their lines in CR LF.
set(CPACK_PACKAGE_NAME tandy-sound-tools)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sound utilities for the Tandy 1000's DAC, run on a virtual Tandy 1000")
set(CPACK_GENERATOR ZIP)
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)

configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/windows/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/windows/LICENSE.txt DESTINATION .)

include(CPack)

# The zip's check (scripts/check-windows-package) needs the programs built,
# which a Windows build leaves out until they link.
get_target_property(programs_left_out veltron EXCLUDE_FROM_ALL)
if(BUILD_TESTING AND NOT programs_left_out)
  add_test(NAME windows_package COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-windows-package ${PROJECT_BINARY_DIR})
endif()
