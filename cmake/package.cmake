# The Debian package: `cpack -G DEB` in the build folder packs what
# `cmake --install` installs (the four programs and their manual pages)
# under /usr. The run-time libraries come from dpkg-shlibdeps; ALSA is only
# recommended, since the programs load it when it is there and go on
# without sound devices when it is not.
set(CPACK_PACKAGE_NAME tandy-sound-tools)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sound utilities for the Tandy 1000's DAC, run on a virtual Tandy 1000")
set(CPACK_PACKAGE_DESCRIPTION "veltron turns DeskMate .snd files into .mod samples, murlek records \
from the DAC into .wav files, pellora is a bench for the DAC's dividers and zinto mixes, narrows and \
halves .wav files.")
set(CPACK_PACKAGE_CONTACT "Tandy DAC sound tools maintainers <maintainers@sound-tools.invalid>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libasound2)
include(CPack)
