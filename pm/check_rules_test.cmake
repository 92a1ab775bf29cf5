# SPDX-License-Identifier: MIT
# The checks of the layers refuse what they are there to refuse: each planted fault, in a
# scratch tree of its own, must fail the check with a message that names its file (or, for the
# link rules, its library), and a clean file must pass. The ctest `layering_refuses`.
#   cmake -DROOT=<source dir> -DWORK=<scratch folder> -DNM=<nm> -DCXX=<compiler>
#         -P check_rules_test.cmake
set(failures "")

# The text rules (check_layers.cmake) on one file at `rel` in an otherwise empty tree.
function(expect_text rel text refused)
  set(tree ${WORK}/text)
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/${rel} "${text}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tree} -P ${ROOT}/pm/check_layers.cmake
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REPLACE "\n" " " shown "${text}")
  if(refused AND (rc EQUAL 0 OR NOT out MATCHES "${rel}"))
    set(failures "${failures}\n  not refused, or its file not named: ${rel}: ${shown}" PARENT_SCOPE)
  elseif(NOT refused AND NOT rc EQUAL 0)
    set(failures "${failures}\n  refused: ${rel}: ${shown}\n${out}" PARENT_SCOPE)
  endif()
endfunction()

set(app src/app/Planted.cpp)
expect_text(${app} "#define XH <xcb/xcb.h>\n#include XH\n" TRUE)
expect_text(${app} "#include <systemd/\\\nsd-bus.h>\n" TRUE)
expect_text(${app} "#include \"${ROOT}/pm/src/host/host.h\"\n" TRUE)
expect_text(${app} "namespace pm::core { struct Context; extern Context& Ctx(); }\n" TRUE)
expect_text(${app} "void F() { (void)&pm :: core::Ctx; }\n" TRUE)
expect_text(${app} "%:include <X11/Xlib.h>\n" TRUE)
expect_text(${app} "#/* hidden */include <xcb/xcb.h>\n" TRUE)
expect_text(${app} "  #  include_next <xkbcommon/xkbcommon.h>\n" TRUE)
expect_text(${app} "#import \"host/x11/x11_host.h\"\n" TRUE)
expect_text(${app} "#include \"../pm/src/core/context.h\"\n" TRUE)
expect_text(pm/src/core/planted.cpp "#include \"host/headless/headless_host.h\"\n" TRUE)
expect_text(pm/src/ctl/planted.cpp "#include \"core/context.h\"\n" TRUE)
expect_text(tests/core/planted.cpp "#define H \"core/context.h\"\n#include H\n" TRUE)
expect_text(${app}
  "#include \"pm/pm.h\"\n#include <string.h>\n#include \"ui/ui.h\"\n// the PM API only\n"
  FALSE)
expect_text(tools/fonts/planted.cpp "#include <ft2build.h>\n#include FT_FREETYPE_H\n" FALSE)
expect_text(pm/src/bus/planted.cpp "#include <systemd/sd-bus.h>\n" FALSE)
# The Wayland host is a module that links nothing of the X11 host; the program's start loads it
# through its entry alone; what both hosts share sits below them.
expect_text(pm/src/host/wayland/planted.cpp "#include \"host/x11/x11_host.h\"\n" TRUE)
expect_text(pm/src/start/planted.cpp "#include \"host/wayland/wl_host.h\"\n" TRUE)
expect_text(pm/src/start/planted.cpp "#include \"host/wayland/wl_connect.h\"\n" FALSE)
expect_text(pm/src/host/keysyms/planted.cpp "#include \"host/x11/x11_keys.h\"\n" TRUE)
expect_text(pm/src/host/signals/planted.cpp "#include \"host/wayland/wl_host.h\"\n" TRUE)
expect_text(pm/src/host/keysyms/planted.cpp "#include <xkbcommon/xkbcommon-keysyms.h>\n" FALSE)

# The symbol rule (check_symbols.cmake) on compiled objects: only the PM API's names and the
# runtime's, whatever the text says.
function(expect_symbols name text refused what)
  set(dir ${WORK}/objects/CMakeFiles/planted.dir/app)
  file(MAKE_DIRECTORY ${dir})
  file(WRITE ${dir}/${name}.cpp "${text}")
  execute_process(COMMAND ${CXX} -std=c++20 -I${ROOT}/pm/include -c ${dir}/${name}.cpp
    -o ${dir}/${name}.cpp.o RESULT_VARIABLE rc ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    set(failures "${failures}\n  ${name}.cpp does not compile:\n${out}" PARENT_SCOPE)
    return()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DNM=${NM} -DCXX=${CXX}
    -DOBJECTS=${dir}/${name}.cpp.o -DSOURCE_DIR=src -DAPI=${ROOT}/pm/include
    -P ${ROOT}/pm/check_symbols.cmake RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(refused AND (rc EQUAL 0 OR NOT out MATCHES "src/app/${name}.cpp: uses ${what}"))
    set(failures "${failures}\n  not refused, or not named: ${name}.cpp (${what})\n${out}"
      PARENT_SCOPE)
  elseif(NOT refused AND NOT rc EQUAL 0)
    set(failures "${failures}\n  refused: ${name}.cpp\n${out}" PARENT_SCOPE)
  endif()
endfunction()

expect_symbols(clean "#include \"pm/pm.h\"\n#include <cstring>\n#include <string>\n\
std::string s;\n\
int F(HWND w, const char* a) { WinSendMsg(w, WM_USER, 0, 0); s += a; return memcmp(a, \"x\", 1); }\n"
  FALSE "")
expect_symbols(by_hand "extern \"C\" void* xcb_connect(const char*, int*);\n\
void F() { xcb_connect(nullptr, nullptr); }\n" TRUE "xcb_connect")
expect_symbols(by_label "struct Opaque;\n\
extern Opaque& CoreContext() __asm__(\"_ZN2pm4core3CtxEv\");\n\
void F() { (void)&CoreContext(); }\n" TRUE "pm::core::Ctx\\(\\)")

# The link rules (link_graph.cmake) on a scratch project of the layer's shape, configured only:
# `links` is "<target>:<what it links>;..." over pm/ and a folder below it (as the Wayland host's).
function(expect_graph name links refused what)
  set(tree ${WORK}/graph/${name})
  file(REMOVE_RECURSE ${tree})
  set(top "cmake_minimum_required(VERSION 3.20)\nproject(planted NONE)\nadd_subdirectory(pm)\n")
  set(pm "add_subdirectory(src/host/wayland)\n")
  set(below "")
  set(tail "")
  foreach(entry IN LISTS links)
    string(REGEX REPLACE ":.*$" "" t "${entry}")
    string(REGEX REPLACE "^[^:]*:" "" l "${entry}")
    set(make "add_library(${t} INTERFACE)\n")
    if(t STREQUAL "pm_wayland")
      string(APPEND below "${make}")
    elseif(t MATCHES "^pm_")
      string(APPEND pm "${make}")
    else()
      string(APPEND top "${make}")
    endif()
    if(l)
      string(APPEND tail "target_link_libraries(${t} INTERFACE ${l})\n")
    endif()
  endforeach()
  string(APPEND top "${tail}")
  string(APPEND pm "include(${ROOT}/pm/link_graph.cmake)\n"
    "cmake_language(DEFER DIRECTORY \${PROJECT_SOURCE_DIR} CALL pm_check_link_graph)\n")
  file(WRITE ${tree}/CMakeLists.txt "${top}")
  file(WRITE ${tree}/pm/CMakeLists.txt "${pm}")
  file(WRITE ${tree}/pm/src/host/wayland/CMakeLists.txt "${below}")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${tree} -B ${tree}/build
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(refused AND (rc EQUAL 0 OR NOT out MATCHES "${what}"))
    set(failures "${failures}\n  link graph not refused, or not named: ${name} (${what})\n${out}"
      PARENT_SCOPE)
  elseif(NOT refused AND NOT rc EQUAL 0)
    set(failures "${failures}\n  link graph refused: ${name}\n${out}" PARENT_SCOPE)
  endif()
endfunction()

set(layer "pm_api:" "pm_bus:pm_api" "pm_keysyms:pm_api" "pm_signal_pipe:" "pm_core:pm_api"
  "pm_x11:pm_api pm_bus pm_keysyms pm_signal_pipe")
expect_graph(clean "${layer};pm_wayland:pm_api pm_keysyms pm_bus;noctra:pm_x11 pm_core" FALSE "")
expect_graph(wayland_links_x11 "${layer};pm_wayland:pm_api pm_x11" TRUE
  "pm_wayland [(]pm/src/host/wayland/CMakeLists.txt[)] links pm_x11")
expect_graph(program_links_wayland "${layer};pm_wayland:pm_api;noctra:pm_x11 pm_wayland" TRUE
  "noctra [(]CMakeLists.txt[)] links pm_wayland")
expect_graph(unruled "${layer};pm_wayland:pm_api;pm_planted:pm_api" TRUE
  "pm_planted [(]pm/CMakeLists.txt[)]: a library of the layer without a rule")

file(REMOVE_RECURSE ${WORK})
if(failures)
  message(FATAL_ERROR "the checks of the layers let through or refused wrongly:${failures}")
endif()
