# SPDX-License-Identifier: MIT
# Fails when a file includes what its layer may not (the build's include views enforce most of
# this; the check also covers headers no build compiles on their own):
#   - X11, XCB and xkbcommon headers and the X11 host outside pm/src/host/x11;
#   - the hosts' implementations in the core;
#   - anything of the layer but its API in the application;
#   - anything but the API, the kit and the template readers in the controls and dialogs;
#   - in the layer, a relative path out of a file's folder, which would go round all of the above.
file(GLOB_RECURSE files ${ROOT}/pm/*.h ${ROOT}/pm/*.cpp ${ROOT}/src/*.h ${ROOT}/src/*.cpp
  ${ROOT}/include/*.h)
set(bad "")
macro(forbid regex)
  file(STRINGS ${f} hits REGEX "${regex}")
  if(hits)
    list(APPEND bad "${f}: ${hits}")
  endif()
endmacro()
foreach(f ${files})
  if(f MATCHES "^${ROOT}/pm/")
    forbid("#include *[\"][.][.]/")
  endif()
  if(NOT f MATCHES "/pm/src/host/x11/")
    forbid("#include *[<\"](X11/|xcb/|xkbcommon/|host/x11/)")
  endif()
  if(f MATCHES "/pm/src/(core|gpi|kit|res|prf)/")
    forbid("#include *[<\"]host/(x11|headless)/")
  endif()
  if(f MATCHES "^${ROOT}/(src|include)/")
    forbid("#include *[<\"](host|core|gpi|prf|res|ctl|dlg|kit)/")
  endif()
  if(f MATCHES "/pm/src/(ctl|dlg)/")
    forbid("#include *[<\"](host|core|gpi|prf|ctl|dlg)/|#include *[<\"]res/(bitmap|table)")
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "layering broken:\n${bad}")
endif()
