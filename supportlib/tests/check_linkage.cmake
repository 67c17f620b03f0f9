# cmake -DLIBRARY=path/libvwbridge.so -P check_linkage.cmake
# Fails unless the library needs no shared library but libc and its dynamic
# symbol table defines exactly the exports of vwbridge.h.
find_program(READELF readelf REQUIRED)
find_program(NM nm REQUIRED)

execute_process(COMMAND ${READELF} -d --wide ${LIBRARY}
                OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "Shared library: \\[[^]]*\\]" needed "${dynamic}")
if(NOT needed STREQUAL "Shared library: [libc.so.6]")
  message(FATAL_ERROR "${LIBRARY} needs: ${needed} (expected libc.so.6 only)")
endif()

execute_process(COMMAND ${NM} -D --defined-only --format=posix ${LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
set(defined)
foreach(line ${lines})
  # "name type value size": keep the names of defined code and data.
  if(line MATCHES "^([^ ]+) [TDBRVW] ")
    list(APPEND defined ${CMAKE_MATCH_1})
  endif()
endforeach()
list(SORT defined)
set(expected MVBuffAlloc MVBuffFree MVBuffLen MVBuffPtr MVFreeDLL MVFreeDLLBounded
             MVHotSpotAddr MVHotStructure MVLoadDLL MVRealizeIt)
if(NOT defined STREQUAL expected)
  message(FATAL_ERROR "${LIBRARY} exports: ${defined}\nexpected: ${expected}")
endif()
message(STATUS "${LIBRARY}: needs libc.so.6 only; exports ${defined}")
