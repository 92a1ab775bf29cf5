# SPDX-License-Identifier: MIT
# Include views: each library of the layer sees only the headers it may use. A view is a folder
# in the build tree holding symbolic links to chosen folders or single headers of pm/src, and
# it is the library's only way into pm/src; an #include of anything else does not compile.
#
#   pm_view(<target> <path under pm/src>...)
# A view that holds the host seam or the resource readers also holds the pixel types both are
# made of (pixels/pixel_types.h).
function(pm_view target)
  set(root ${CMAKE_BINARY_DIR}/views/${target})
  file(REMOVE_RECURSE ${root})
  set(paths ${ARGN})
  list(FILTER paths INCLUDE REGEX "^(host/host[.]h|res)(/|$)")
  if(paths)
    set(paths ${ARGN} pixels/pixel_types.h)
  else()
    set(paths ${ARGN})
  endif()
  foreach(p ${paths})
    get_filename_component(dir ${root}/${p} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/pm/src/${p} ${root}/${p} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PRIVATE ${root})
endfunction()
