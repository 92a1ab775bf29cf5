# SPDX-License-Identifier: MIT
# The libraries of the layer link in one direction only: a circle among them (the core linking a
# library that links the core) fails the configuration. `cmake --graphviz=deps.dot <build>`
# draws the same graph.
#
#   pm_check_no_link_circle(<target>...)
function(pm_check_no_link_circle)
  set(targets ${ARGN})
  # Kahn's walk: take away the libraries that link none of the ones left, until none is left
  # (no circle) or none can be taken (a circle among those left).
  set(left ${targets})
  while(left)
    set(taken "")
    foreach(t ${left})
      get_target_property(links ${t} LINK_LIBRARIES)
      get_target_property(ilinks ${t} INTERFACE_LINK_LIBRARIES)
      set(free TRUE)
      foreach(l ${links} ${ilinks})
        if(NOT l STREQUAL t AND l IN_LIST left)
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
