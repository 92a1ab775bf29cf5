# SPDX-License-Identifier: MIT
# Which library of the layer may link which: the rules of the layers (DESIGN.md) as a table, and
# no circle among them. The check runs at the end of the configuration (deferred, so that the
# application and the tests have added their links too), over every `pm_*` library and the
# application's, and reads each link as written, inside generator expressions as well
# (`$<$<CONFIG:Release>:pm_core>`, `$<LINK_ONLY:...>`): a link the table does not allow, or a
# `pm_*` library it does not list, fails the configuration. `cmake --graphviz=deps.dot <build>`
# draws the same graph.
#
#   pm_check_link_graph()   (once, from pm/CMakeLists.txt)

# The libraries of `checked` that `target` links, directly, by any form of link.
function(pm_links_of target checked out)
  get_target_property(links ${target} LINK_LIBRARIES)
  get_target_property(ilinks ${target} INTERFACE_LINK_LIBRARIES)
  set(found "")
  foreach(l IN LISTS links ilinks)
    foreach(t IN LISTS checked)
      if(NOT t STREQUAL target AND l MATCHES "(^|[^A-Za-z0-9_])${t}([^A-Za-z0-9_]|$)")
        list(APPEND found ${t})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(pm_check_link_graph)
  # What each may link, of the libraries checked. The hosts link the PM API only: they use
  # nothing of the core (check_symbols.cmake reads that from their objects).
  set(PM_LINK_RULES
    "pm_api:"
    "pm_prf:pm_api"
    "pm_core:pm_api pm_prf"
    "pm_ctl:pm_api pm_core"
    "pm_dlg:pm_api pm_core"
    "pm_raster:pm_api"
    "pm_headless:pm_api pm_raster"
    "pm_bus:pm_api"
    "pm_keysyms:pm_api"
    "pm_signal_pipe:"
    "pm_x11:pm_api pm_bus pm_keysyms pm_signal_pipe"
    "pm_wayland_protocols:"
    "pm_wayland:pm_api pm_keysyms pm_signal_pipe pm_raster pm_bus pm_wayland_protocols"
    "pm_start:pm_api pm_core pm_ctl"
    "noctra_app:pm_api pm_core pm_dlg"
    "noctra:noctra_app pm_x11 pm_ctl pm_core")
  # The layer's folder and those below it (the Wayland host has a folder of its own).
  set(pm_targets "")
  set(dirs ${PROJECT_SOURCE_DIR}/pm)
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(below DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND pm_targets ${targets})
    list(APPEND dirs ${below})
  endwhile()
  set(checked "")
  foreach(t IN LISTS pm_targets)
    if(t MATCHES "^pm_")
      list(APPEND checked ${t})
    endif()
  endforeach()
  # The program too: it never links the Wayland host, a module it loads where a compositor may
  # be (an X11 session maps none of the Wayland libraries).
  foreach(t noctra_app noctra)
    if(TARGET ${t})
      list(APPEND checked ${t})
    endif()
  endforeach()

  set(bad "")
  foreach(t IN LISTS checked)
    set(allowed "")
    set(ruled FALSE)
    foreach(rule IN LISTS PM_LINK_RULES)
      if(rule MATCHES "^${t}:(.*)$")
        set(ruled TRUE)
        string(REPLACE " " ";" allowed "${CMAKE_MATCH_1}")
      endif()
    endforeach()
    get_target_property(dir ${t} SOURCE_DIR)
    file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${dir}/CMakeLists.txt)
    if(NOT ruled)
      list(APPEND bad "${t} (${dir}): a library of the layer without a rule in pm/link_graph.cmake")
    endif()
    pm_links_of(${t} "${checked}" links)
    set(edges_${t} "${links}")
    foreach(l IN LISTS links)
      if(NOT l IN_LIST allowed)
        list(APPEND bad "${t} (${dir}) links ${l}, which the rules of the layers do not allow")
      endif()
    endforeach()
  endforeach()
  if(bad)
    list(JOIN bad "\n  " bad)
    message(FATAL_ERROR "the layer's libraries link against their rules:\n  ${bad}")
  endif()

  # Kahn's walk: take away the libraries that link none of the ones left, until none is left
  # (no circle) or none can be taken (a circle among those left).
  set(left ${checked})
  while(left)
    set(taken "")
    foreach(t IN LISTS left)
      set(free TRUE)
      foreach(l IN LISTS edges_${t})
        if(l IN_LIST left)
          set(free FALSE)
        endif()
      endforeach()
      if(free)
        list(APPEND taken ${t})
      endif()
    endforeach()
    if(NOT taken)
      message(FATAL_ERROR "the layer's libraries link in a circle among: ${left}")
    endif()
    list(REMOVE_ITEM left ${taken})
  endwhile()
endfunction()
