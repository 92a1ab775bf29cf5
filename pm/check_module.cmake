# SPDX-License-Identifier: MIT
# What a linked file shows and asks of the loader, read from the file itself:
#   - a module of the program's own (ENTRY): its dynamic symbol table defines that one name and
#     no other, so nothing of the static libraries inside it (nor its copy of the C++ runtime)
#     is offered to the program or to any library loaded after it;
#   - any linked file (NOT_NEEDED): it names none of these libraries as needed (the program
#     never asks for the Wayland ones, the Wayland host for none of X11's).
#
#   cmake -DREADELF=<readelf> -DFILE=<linked file> [-DENTRY=<name>] [-DNOT_NEEDED=<a|b|...>]
#         [-DSTAMP=<file touched on success>] -P check_module.cmake
cmake_policy(SET CMP0007 NEW)
set(bad "")
get_filename_component(shown ${FILE} NAME)

if(ENTRY)
  execute_process(COMMAND ${READELF} --dyn-syms -W ${FILE} OUTPUT_VARIABLE text RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${READELF} --dyn-syms ${FILE} failed")
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${text}")
  set(shows "")
  foreach(line IN LISTS lines)
    # "Num: Value Size Type Bind Vis Ndx Name": a defined (Ndx not UND), global or weak name.
    string(REGEX REPLACE "^ +" "" line "${line}")
    string(REGEX REPLACE " +" ";" fields "${line}")
    list(LENGTH fields n)
    if(n LESS 8)
      continue()
    endif()
    list(GET fields 4 bind)
    list(GET fields 6 ndx)
    list(GET fields 7 name)
    if(bind MATCHES "^(GLOBAL|WEAK|UNIQUE)$" AND NOT ndx STREQUAL "UND" AND NOT ndx STREQUAL "Ndx")
      string(REGEX REPLACE "@.*$" "" name "${name}")
      list(APPEND shows ${name})
    endif()
  endforeach()
  if(NOT shows STREQUAL ENTRY)
    list(JOIN shows ", " shows)
    list(APPEND bad "${shown} shows the program ${shows}, not ${ENTRY} alone")
  endif()
endif()

if(NOT_NEEDED)
  string(REPLACE "|" ";" refused "${NOT_NEEDED}")
  execute_process(COMMAND ${READELF} -d -W ${FILE} OUTPUT_VARIABLE text RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${READELF} -d ${FILE} failed")
  endif()
  string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" needed "${text}")
  foreach(entry IN LISTS needed)
    string(REGEX REPLACE "^.*\\[(.*)\\]$" "\\1" lib "${entry}")
    foreach(r IN LISTS refused)
      if(lib MATCHES "^${r}([.]so|$)")
        list(APPEND bad "${shown} needs ${lib}, which it must not load")
      endif()
    endforeach()
  endforeach()
endif()

if(bad)
  list(JOIN bad "\n" bad)
  message(FATAL_ERROR "what the linked file shows or needs breaks the rules of the layers:\n${bad}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
