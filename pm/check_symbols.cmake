# SPDX-License-Identifier: MIT
# What a library's objects use, as the linker sees it: every symbol they leave undefined must be
# defined by the library itself, by the C or C++ runtime (the compiler's libc, libm, libstdc++
# and libgcc_s; the sanitizers' runtimes in their builds), or, for the application, be a name of
# the PM API (an unqualified name declared in pm/include). The text rules (check_layers.cmake)
# read what the sources say; this reads what they compiled to, so a declaration written out by
# hand (`extern "C" xcb_connect`, an asm label for `pm::core::Ctx()`) is refused all the same.
# For a host, FORBID names libraries whose symbols it must not use (the core's).
#
#   cmake -DNM=<nm> -DCXX=<compiler> -DOBJECTS=<a.o|b.o|...> -DSOURCE_DIR=<the target's
#         folder, relative to the top> [-DAPI=<folder of the API headers>]
#         [-DFORBID=<lib.a|...>] [-DSTAMP=<file touched on success>] -P check_symbols.cmake
string(REPLACE "|" ";" objects "${OBJECTS}")
string(REPLACE "|" ";" forbidden_libs "${FORBID}")

# One string ";a;b;...;" per set: a lookup is a string(FIND) of ";name;".
function(symbols out)
  execute_process(COMMAND ${NM} ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE rc ERROR_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} ${ARGN} failed")
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${text}")
  set(names "")
  foreach(line IN LISTS lines)
    # POSIX form: "name type [value size]"; archives add "member:" lines. A shared library's
    # names carry their version (memcmp@@GLIBC_2.2.5); an object asks for the bare name.
    if(line MATCHES "^([^ @]+)(@[^ ]*)? [A-Za-z]( |$)")
      string(APPEND names ";${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} "${names};" PARENT_SCOPE)
endfunction()

symbols(own -P --defined-only ${objects})
set(runtime "")
foreach(lib libc.so.6 libm.so.6 libstdc++.so.6 libgcc_s.so.1)
  execute_process(COMMAND ${CXX} -print-file-name=${lib} OUTPUT_VARIABLE path
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "the C or C++ runtime's ${lib} was not found (${CXX})")
  endif()
  symbols(lib_symbols -P -D --defined-only ${path})
  string(APPEND runtime "${lib_symbols}")
endforeach()
set(forbidden "")
foreach(lib IN LISTS forbidden_libs)
  symbols(lib_symbols -P --defined-only ${lib})
  string(APPEND forbidden "${lib_symbols}")
endforeach()
# The API's names: whatever the API headers declare as a function (or a function-like macro,
# which no object names).
set(api ";")
if(API)
  file(GLOB_RECURSE headers ${API}/*.h)
  foreach(h IN LISTS headers)
    file(READ ${h} text)
    string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*[ \t]*[(]" calls "${text}")
    foreach(c IN LISTS calls)
      string(REGEX REPLACE "[ \t]*[(]$" "" c "${c}")
      string(APPEND api "${c};")
    endforeach()
  endforeach()
endif()

set(bad "")
foreach(object IN LISTS objects)
  # Mangled for the sets, demangled for the API's names and the message; one line each, in
  # the same order.
  execute_process(COMMAND ${NM} -P --undefined-only ${object} OUTPUT_VARIABLE mangled)
  execute_process(COMMAND ${NM} -P -C --undefined-only ${object} OUTPUT_VARIABLE demangled)
  string(REPLACE ";" "," demangled "${demangled}")
  string(REGEX MATCHALL "[^\n]+" mangled "${mangled}")
  string(REGEX MATCHALL "[^\n]+" demangled "${demangled}")
  list(LENGTH mangled count)
  if(count EQUAL 0)
    continue()
  endif()
  math(EXPR last "${count} - 1")
  set(used "")
  foreach(i RANGE ${last})
    list(GET mangled ${i} m)
    list(GET demangled ${i} d)
    # "name U" (and a value and size of 0, from some objects)
    string(REGEX REPLACE " [Uuvw]( +[0-9a-fA-F]*)* *$" "" m "${m}")
    string(REGEX REPLACE " [Uuvw]( +[0-9a-fA-F]*)* *$" "" d "${d}")
    string(FIND "${forbidden}" ";${m};" in_forbidden)
    string(FIND "${own}" ";${m};" in_own)
    string(FIND "${runtime}" ";${m};" in_runtime)
    set(name "")
    if(d MATCHES "^([A-Za-z_][A-Za-z0-9_]*)([(].*)?$")
      set(name "${CMAKE_MATCH_1}")
    endif()
    set(in_api -1)
    if(API AND name)
      string(FIND "${api}" ";${name};" in_api)
    endif()
    if(NOT in_forbidden EQUAL -1)
      list(APPEND used "${d}")
    elseif(in_own EQUAL -1 AND in_runtime EQUAL -1 AND in_api EQUAL -1
        AND NOT m MATCHES "^(_GLOBAL_OFFSET_TABLE_|__dso_handle|__tls_get_addr)$"
        AND NOT m MATCHES "^__(asan|ubsan|lsan|sanitizer|gcov|llvm)_")
      if(FORBID)
        continue()  # a host may use its own libraries; only the forbidden ones count
      endif()
      list(APPEND used "${d}")
    endif()
  endforeach()
  if(used)
    # The object's source: <build>/.../CMakeFiles/<target>.dir/<path>.o
    string(REGEX REPLACE "^.*/CMakeFiles/[^/]+[.]dir/([.]/)?" "${SOURCE_DIR}/" source "${object}")
    string(REGEX REPLACE "[.]o$" "" source "${source}")
    list(JOIN used ", " used)
    list(APPEND bad "${source}: uses ${used}")
  endif()
endforeach()
if(bad)
  list(JOIN bad "\n" bad)
  if(FORBID)
    message(FATAL_ERROR "a host uses the core (it may use only the PM API and the host seam):\n${bad}")
  endif()
  message(FATAL_ERROR
    "the application uses what is neither the PM API's nor the C or C++ runtime's:\n${bad}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
