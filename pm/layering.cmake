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
