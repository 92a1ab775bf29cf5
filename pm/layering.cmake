# SPDX-License-Identifier: MIT
# The rules of the layers as a step of the build (the rules themselves are in check_layers.cmake).
# The step reads every source file of the project and runs again whenever one changes or a new
# one appears; the layer's core and the application wait for it, so an #include that breaks a
# rule fails the build before anything is compiled, wherever the file is.
file(GLOB_RECURSE noctra_layered_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/pm/*.h ${PROJECT_SOURCE_DIR}/pm/*.cpp
  ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/include/*.h
  ${PROJECT_SOURCE_DIR}/tests/*.h ${PROJECT_SOURCE_DIR}/tests/*.cpp
  ${PROJECT_SOURCE_DIR}/tools/*.h ${PROJECT_SOURCE_DIR}/tools/*.cpp
  ${PROJECT_SOURCE_DIR}/bench/*.h ${PROJECT_SOURCE_DIR}/bench/*.cpp
  ${PROJECT_SOURCE_DIR}/fuzz/*.h ${PROJECT_SOURCE_DIR}/fuzz/*.cpp)
set(noctra_layering_stamp ${CMAKE_BINARY_DIR}/layering.stamp)
add_custom_command(OUTPUT ${noctra_layering_stamp}
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DSTAMP=${noctra_layering_stamp}
          -P ${PROJECT_SOURCE_DIR}/pm/check_layers.cmake
  DEPENDS ${noctra_layered_sources} ${PROJECT_SOURCE_DIR}/pm/check_layers.cmake
  COMMENT "Checking the rules of the layers"
  VERBATIM)
add_custom_target(layering_check ALL DEPENDS ${noctra_layering_stamp})

# What a library's objects use, checked once it is built (check_symbols.cmake): the
# application's undefined symbols may be only the PM API's and the C and C++ runtime's; a
# host's none of the core's. A library that breaks it fails its build, naming the source.
#   pm_check_symbols(<target> [API <folder of the API headers>] [FORBID <library target>...])
function(pm_check_symbols target)
  cmake_parse_arguments(S "" "API" "FORBID" ${ARGN})
  get_target_property(source_dir ${target} SOURCE_DIR)
  file(RELATIVE_PATH source_dir ${PROJECT_SOURCE_DIR} ${source_dir})
  set(forbid "")
  foreach(lib ${S_FORBID})
    list(APPEND forbid "$<TARGET_FILE:${lib}>")
    add_dependencies(${target} ${lib})  # built first, to be read; no link
  endforeach()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DCXX=${CMAKE_CXX_COMPILER}
            "-DOBJECTS=$<JOIN:$<TARGET_OBJECTS:${target}>,|>" -DSOURCE_DIR=${source_dir}
            "-DAPI=${S_API}" "-DFORBID=$<JOIN:${forbid},|>"
            -P ${PROJECT_SOURCE_DIR}/pm/check_symbols.cmake
    COMMENT "Checking what ${target}'s objects use"
    VERBATIM)
endfunction()

# What a linked file shows and needs, checked once it is linked (check_module.cmake): a module
# of the program's own exports its ENTRY alone; NOT_NEEDED names libraries it must not ask the
# loader for.
#   pm_check_module(<target> [ENTRY <name>] [NOT_NEEDED <soname stem>...])
function(pm_check_module target)
  cmake_parse_arguments(M "" "ENTRY" "NOT_NEEDED" ${ARGN})
  if(NOT CMAKE_READELF)
    find_program(CMAKE_READELF readelf REQUIRED)
  endif()
  list(JOIN M_NOT_NEEDED "|" not_needed)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DREADELF=${CMAKE_READELF} -DFILE=$<TARGET_FILE:${target}>
            "-DENTRY=${M_ENTRY}" "-DNOT_NEEDED=${not_needed}"
            -P ${PROJECT_SOURCE_DIR}/pm/check_module.cmake
    COMMENT "Checking what ${target} shows and needs"
    VERBATIM)
endfunction()
