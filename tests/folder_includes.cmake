# The folders of tool/ include one another only downward: a file may include
# the headers of its own folder and of the folders after it in this order,
# never one before it. main.cpp, at the top of tool/, may include any.
#   cmake -DTOOL_DIR=<source>/tool -P folder_includes.cmake
set(order edit school plan export check diff model util)

file(GLOB_RECURSE sources RELATIVE ${TOOL_DIR} ${TOOL_DIR}/*.h ${TOOL_DIR}/*.cpp)
set(faults "")
foreach(source ${sources})
  if(NOT source MATCHES "^([^/]+)/")
    continue()
  endif()
  set(folder ${CMAKE_MATCH_1})
  list(FIND order ${folder} rank)
  if(rank EQUAL -1)
    string(APPEND faults "\n  ${source}: its folder ${folder} has no place in the order")
    continue()
  endif()
  file(STRINGS ${TOOL_DIR}/${source} includes REGEX "^#include \"[^/\"]+/")
  foreach(line ${includes})
    string(REGEX REPLACE "^#include \"([^/\"]+)/.*" "\\1" included ${line})
    list(FIND order ${included} included_rank)
    if(included_rank GREATER_EQUAL 0 AND included_rank LESS rank)
      string(APPEND faults "\n  ${source}: ${line}, a folder above ${folder}")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN order ", " shown)
  message(FATAL_ERROR "includes against the order ${shown}:${faults}")
endif()
