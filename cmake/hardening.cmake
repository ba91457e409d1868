# Debian's hardening flags, as dpkg-buildflags gives them, for every build
# that makes ELF programs: the stack protector for functions with arrays or
# addresses taken, stack clash and control-flow protection where the
# compiler has them, fortified C library calls where the build optimises
# (the checks need the optimiser, and glibc warns without it), and a
# read-only relocation table bound at start. A plain `cmake` build and the
# package made from it carry them alike.
#
# A sanitizer or fuzz build keeps its own checks of the same calls, so it
# gets no fortified calls; a Windows build has none of the ELF linker
# options.
include(CheckCXXCompilerFlag)

if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF" AND NOT WIN32)
  add_compile_options(-fstack-protector-strong)
  check_cxx_compiler_flag(-fstack-clash-protection VPC_HAS_STACK_CLASH_PROTECTION)
  if(VPC_HAS_STACK_CLASH_PROTECTION)
    add_compile_options(-fstack-clash-protection)
  endif()
  check_cxx_compiler_flag(-fcf-protection VPC_HAS_CF_PROTECTION)
  if(VPC_HAS_CF_PROTECTION)
    add_compile_options(-fcf-protection)
  endif()
  if(NOT (VPC_SANITIZE OR VPC_FUZZ))
    # Undefined first, so that a compiler or CPPFLAGS that already set a
    # level give no redefinition warning.
    add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  endif()
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
