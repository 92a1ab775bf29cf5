# SPDX-License-Identifier: MIT
# The rules of the layers over every source file of the project. It runs as a step of the build
# (pm/layering.cmake: every library of the layer and the application waits for it, so a broken
# rule fails the build before anything compiles) and as the ctest `layering`.
#   cmake -DROOT=<source dir> [-DSTAMP=<file touched on success>] -P check_layers.cmake
#
# A file is read as the preprocessor reads it: lines continued with a backslash are joined,
# block comments are blanks, and an include may be spelled `#include`, `# include`,
# `%:include` (the digraph), `#include_next` or `#import`. Rules, for every include:
#   - its operand is a "" or <> path: no macro (`#define XH <xcb/xcb.h>` then `#include XH`
#     would hide the path from these rules), but for FreeType's own header macros
#     (FT_FREETYPE_H, ...) in tools/, where its documentation asks for them;
#   - the path is relative: an absolute one (/.../pm/src/host/host.h) goes round the include
#     views, as does one that climbs out of a folder with `..`;
#   - Wayland headers (wayland-*.h and the generated *-client-protocol.h) only in the Wayland
#     host, pm/src/host/wayland/, its tests (tests/wayland) and bench/ (clients of their own that
#     look at the screen and drive the compositor); the Wayland host's own headers only there
#     (not bench/) and, for the module's entry (wl_connect.h) alone, the process start, which
#     loads the module; xkbcommon/ in both hosts and in the keysyms' meaning they share;
#   - the pieces both display hosts share (pm/src/host/keysyms, pm/src/host/signals) nothing of
#     any host but the seam, nor the session bus service: they sit below both;
#   - nothing of the X11 host in the Wayland host, which is a module of its own;
#   - X headers (X11/, xcb/, xkbcommon/) and the X11 host's own headers only in the X11 host,
#     pm/src/host/x11/, and in the programs that are X clients of their own to look at or drive
#     the server: tests/x11 (the host against a private server), tests/xenv (that server),
#     tests/e2e (the real program through XTest) and bench/ (the real program's latency);
#   - the X11 host's own headers also in the fuzz target of its decoders, which need no server
#     (fuzz/x11_decode_fuzz.cpp, through host/x11/x11_decode.h);
#   - the session bus library (systemd/) only in the bus service, pm/src/bus/, and the
#     tests and benchmarks that speak to it or weigh it (tests/bus, tests/e2e, bench/), and the
#     Wayland tests, which ask KWin for its screenshots and windows (tests/wayland);
#   - no host implementation, nor the session bus service, in the core;
#   - nothing of a host but the seam (host/host.h) in the session bus service, pm/src/bus, which
#     belongs to no display;
#   - nothing of the layer but its API in the application;
#   - nothing but the API, the kit and the template readers in the controls and dialogs.
# And in the application (src/, include/), which knows only the API's names: no `pm::` name and
# no `namespace pm`, so no declaration of the layer's internals (`pm::core::Ctx()`) of its own.
# What the application's objects use is checked after they are compiled (check_symbols.cmake).
file(GLOB_RECURSE files
  ${ROOT}/pm/*.h ${ROOT}/pm/*.cpp ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/include/*.h
  ${ROOT}/tests/*.h ${ROOT}/tests/*.cpp ${ROOT}/tools/*.h ${ROOT}/tools/*.cpp
  ${ROOT}/bench/*.h ${ROOT}/bench/*.cpp ${ROOT}/fuzz/*.h ${ROOT}/fuzz/*.cpp)
# A directive's name ends where the name's characters end (`#important` is none).
set(directive "(#|%:)[ \t]*(include_next|include|import)([^A-Za-z0-9_\n][^\n]*)?")
set(bad "")
# The file's include directives that match `regex` (after the directive), with what they say.
macro(forbid regex why)
  set(hits "")
  foreach(line IN LISTS includes)
    if(line MATCHES "^#include (${regex})")
      list(APPEND hits "${line}")
    endif()
  endforeach()
  if(hits)
    list(JOIN hits " | " hits)
    list(APPEND bad "${rel}: ${why}: ${hits}")
  endif()
endmacro()
foreach(f ${files})
  file(RELATIVE_PATH rel ${ROOT} ${f})
  file(READ ${f} text)
  # As the preprocessor sees it; `;` would split CMake's lists.
  string(REPLACE ";" "," text "${text}")
  string(REGEX REPLACE "\\\\[ \t]*\r?\n" "" text "${text}")
  string(REGEX REPLACE "/[*]([^*]|[*]+[^*/])*[*]+/" " " text "${text}")
  string(REGEX MATCHALL "(^|\n)[ \t]*${directive}" includes "${text}")
  # Each as `#include <operand>`, whichever spelling it had.
  list(TRANSFORM includes REPLACE "^[\n \t]*(#|%:)[ \t]*(include_next|include|import)[ \t]*"
    "#include ")
  if(rel MATCHES "^tools/")
    forbid("[^<\" \tF]|F[^T]|FT[^_]" "an #include of a macro hides its path")
  else()
    forbid("[^<\" \t]" "an #include of a macro hides its path")
  endif()
  forbid("[<\"][ \t]*/" "an absolute path goes round the include views")
  forbid("[<\"]([^\">]*/)?[.][.]/" "a path that climbs out with .. goes round the include views")
  if(NOT rel MATCHES "^(pm/src/host/x11|tests/x11|tests/xenv|tests/e2e|bench)/")
    forbid("[<\"](X11|xcb)/" "X headers belong to the X11 host")
  endif()
  if(NOT rel MATCHES "^(pm/src/host/x11|pm/src/host/wayland|pm/src/host/keysyms|tests/x11|tests/xenv|tests/e2e|bench)/")
    forbid("[<\"]xkbcommon/" "the keyboard library belongs to the hosts")
  endif()
  if(NOT rel MATCHES "^(pm/src/host/wayland|tests/wayland|bench)/")
    forbid("[<\"]([^\">]*/)?(wayland-[a-z-]*[.]h|[a-z0-9-]*-client-protocol[.]h)"
      "Wayland headers belong to the Wayland host")
  endif()
  if(rel MATCHES "^pm/src/start/")
    # The module's entry alone: the process start loads the host, it does not link it.
    set(entry_only "")
    foreach(line IN LISTS includes)
      if(NOT line MATCHES "^#include [<\"]host/wayland/wl_connect[.]h[\">]")
        list(APPEND entry_only "${line}")
      endif()
    endforeach()
    set(kept "${includes}")
    set(includes "${entry_only}")
    forbid("[<\"]([^\">]*/)?host/wayland/"
      "the process start knows of the Wayland host only the module's entry (wl_connect.h)")
    set(includes "${kept}")
  elseif(NOT rel MATCHES "^(pm/src/host/wayland|tests/wayland)/")
    forbid("[<\"]([^\">]*/)?host/wayland/" "the Wayland host's headers are its own")
  endif()
  if(NOT rel MATCHES "^(pm/src/bus|tests/bus|tests/e2e|tests/wayland|bench)/")
    forbid("[<\"]systemd/" "the session bus library belongs to the bus service")
  endif()
  if(NOT rel MATCHES "^(pm/src/host/x11|tests/x11)/" AND NOT rel STREQUAL "fuzz/x11_decode_fuzz.cpp")
    forbid("[<\"]([^\">]*/)?host/x11/" "the X11 host's headers are its own")
  endif()
  if(rel MATCHES "^pm/src/host/(keysyms|signals)/")
    forbid("[<\"]([^\">]*/)?(host/(x11|wayland|headless)|bus)/"
      "what the display hosts share sits below them: it knows of a host only the seam")
  endif()
  if(rel MATCHES "^pm/src/(core|gpi|kit|res|prf)/")
    forbid("[<\"]([^\">]*/)?(host/(x11|headless|wayland)|bus)/" "the core knows only the host seam")
  endif()
  if(rel MATCHES "^pm/src/bus/")
    forbid("[<\"]([^\">]*/)?host/[^\">]*/" "the session bus service knows of a host only the seam")
  endif()
  if(rel MATCHES "^(src|include)/")
    forbid("[<\"]([^\">]*/)?(host|core|gpi|prf|res|ctl|dlg|kit|start)/"
      "the application knows only the PM API")
    if(text MATCHES "(^|[^A-Za-z0-9_])(pm[ \t]*::|namespace[ \t]+pm([^A-Za-z0-9_]|$))")
      string(REGEX REPLACE "[^A-Za-z0-9_:]+$" "" named "${CMAKE_MATCH_2}")
      list(APPEND bad "${rel}: the application names the layer's internals (${named})")
    endif()
  endif()
  if(rel MATCHES "^pm/src/(ctl|dlg)/")
    forbid("[<\"]([^\">]*/)?((host|core|gpi|prf|ctl|dlg|start)/|res/(bitmap|table))"
      "controls and dialogs know only the API, the kit and the template readers")
  endif()
endforeach()
if(bad)
  list(JOIN bad "\n" bad)
  message(FATAL_ERROR "layering broken:\n${bad}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
