# SPDX-License-Identifier: MIT
# Debian's build flags with every hardening feature on, before our own, so that our -Os
# (CMakeLists.txt) stays the optimisation level: dpkg-buildflags' -O2 and -g are left out (the
# package is stripped, and there is no debug package to keep the symbols in).
find_program(NOCTRA_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND env DEB_BUILD_MAINT_OPTIONS=hardening=+all "DEB_CXXFLAGS_MAINT_STRIP=-g -O2"
            ${NOCTRA_DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  if(kind STREQUAL LDFLAGS)
    add_link_options(${flags})
  else()
    add_compile_options(${flags})
  endif()
endforeach()
# Newer dpkg also asks for stack clash and control-flow protection; bookworm's does not, though
# its compiler has both. (Bookworm's C start files carry no control-flow marking, so the linked
# program is not marked either: the checks look for the instructions instead.)
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-fstack-clash-protection NOCTRA_HAS_STACK_CLASH_PROTECTION)
if(NOCTRA_HAS_STACK_CLASH_PROTECTION)
  add_compile_options(-fstack-clash-protection)
endif()
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|i.86")
  check_cxx_compiler_flag(-fcf-protection NOCTRA_HAS_CF_PROTECTION)
  if(NOCTRA_HAS_CF_PROTECTION)
    add_compile_options(-fcf-protection)
  endif()
endif()
