# SPDX-License-Identifier: MIT
# The rules of the layers over every source file of the project. It runs as a step of the build
# (pm/layering.cmake: every library of the layer and the application waits for it, so a broken
# rule fails the build before anything compiles) and as the ctest `layering`.
#   cmake -DROOT=<source dir> [-DSTAMP=<file touched on success>] -P check_layers.cmake
#
# Rules, for an #include of either form ("" or <>):
#   - no path climbs out of a folder with `..` (it would go round the include views and the
#     rules below);
#   - Wayland headers (wayland-*.h and the generated *-client-protocol.h) only in the Wayland
#     host, pm/src/host/wayland/, its tests (tests/wayland) and bench/ (clients of their own that
#     look at the screen and drive the compositor); the Wayland host's own headers only there
#     (not bench/) and, for its entry, the process start; xkbcommon/ in both hosts; of the X11 host the Wayland host uses
#     only the pure headers x11_keys.h and x11_signals.h;
#   - X headers (X11/, xcb/, xkbcommon/) and the X11 host's own headers only in the X11 host,
#     pm/src/host/x11/, and in the programs that are X clients of their own to look at or drive
#     the server: tests/x11 (the host against a private server), tests/xenv (that server),
#     tests/e2e (the real program through XTest) and bench/ (the real program's latency);
#   - the X11 host's own headers also in the fuzz target of its decoders, which need no server
#     (fuzz/x11_decode_fuzz.cpp, through host/x11/x11_decode.h);
#   - no host implementation, nor the session bus service, in the core;
#   - nothing of the layer but its API in the application;
#   - nothing but the API, the kit and the template readers in the controls and dialogs.
file(GLOB_RECURSE files
  ${ROOT}/pm/*.h ${ROOT}/pm/*.cpp ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/include/*.h
  ${ROOT}/tests/*.h ${ROOT}/tests/*.cpp ${ROOT}/tools/*.h ${ROOT}/tools/*.cpp
  ${ROOT}/bench/*.h ${ROOT}/bench/*.cpp ${ROOT}/fuzz/*.h ${ROOT}/fuzz/*.cpp)
set(inc "#[ \t]*include[ \t]*[<\"]")
set(bad "")
macro(forbid regex)
  file(STRINGS ${f} hits REGEX "${inc}${regex}")
  if(hits)
    list(APPEND bad "${f}: ${hits}")
  endif()
endmacro()
foreach(f ${files})
  file(RELATIVE_PATH rel ${ROOT} ${f})
  forbid("([^\">]*/)?[.][.]/")
  if(NOT rel MATCHES "^(pm/src/host/x11|tests/x11|tests/xenv|tests/e2e|bench)/")
    forbid("(X11|xcb)/")
  endif()
  if(NOT rel MATCHES "^(pm/src/host/x11|pm/src/host/wayland|tests/x11|tests/xenv|tests/e2e|bench)/")
    forbid("xkbcommon/")
  endif()
  if(NOT rel MATCHES "^(pm/src/host/wayland|tests/wayland|bench)/")
    forbid("wayland-[a-z-]*[.]h|[a-z0-9-]*-client-protocol[.]h")
  endif()
  if(NOT rel MATCHES "^(pm/src/host/wayland|tests/wayland)/" AND NOT rel STREQUAL "pm/src/start/main.cpp")
    forbid("host/wayland/")
  endif()
  if(rel MATCHES "^pm/src/host/wayland/")
    # The X11 host's pure pieces only: the keysyms' meaning in PM and the signal pipe.
    forbid("host/x11/(x11_[a-jl-rt-z]|x11_k[^e]|x11_s[^i])")
  elseif(NOT rel MATCHES "^(pm/src/host/x11|tests/x11)/" AND NOT rel STREQUAL "fuzz/x11_decode_fuzz.cpp")
    forbid("host/x11/")
  endif()
  if(rel MATCHES "^pm/src/(core|gpi|kit|res|prf)/")
    forbid("host/(x11|headless|bus|wayland)/")
  endif()
  if(rel MATCHES "^(src|include)/")
    forbid("(host|core|gpi|prf|res|ctl|dlg|kit|start)/")
  endif()
  if(rel MATCHES "^pm/src/(ctl|dlg)/")
    forbid("(host|core|gpi|prf|ctl|dlg|start)/|res/(bitmap|table)")
  endif()
endforeach()
if(bad)
  list(JOIN bad "\n" bad)
  message(FATAL_ERROR "layering broken:\n${bad}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
