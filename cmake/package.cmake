# The Debian package: `cpack -G DEB` in the build folder packs what
# `cmake --install` installs (the four programs, their manual pages, and
# the copyright and changelog files in the package's documentation folder)
# under /usr. The run-time libraries come from dpkg-shlibdeps; ALSA is only
# recommended, since the programs load it when it is there and go on
# without sound devices when it is not.
set(CPACK_PACKAGE_NAME tandy-sound-tools)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sound utilities for the Tandy 1000's DAC, run on a virtual Tandy 1000")
# Lines of the description stay within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "veltron turns DeskMate .snd files into .mod samples, murlek records
from the DAC into .wav files, pellora is a bench for the DAC's dividers and
zinto mixes, narrows and halves .wav files.")
set(CPACK_PACKAGE_CONTACT "Tandy DAC sound tools maintainers <maintainers@sound-tools.invalid>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libasound2)

# The copyright file in Debian's machine-readable format, its licence text
# taken from LICENSE (after the copyright line) as the format indents it,
# and the changelog of this native package, compressed as Debian wants it.
set(package_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_PACKAGE_NAME})
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "^.*Copyright[^\n]*\n\n" "" licence "${licence}")
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " LICENSE_PARAGRAPHS " ${licence}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright.in ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.gz
  COMMAND gzip -9nkf ${PROJECT_BINARY_DIR}/debian/changelog
  DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/debian/copyright ${PROJECT_BINARY_DIR}/debian/changelog.gz
  DESTINATION ${package_doc_dir})

include(CPack)
