# Include layering check: cmake -DROOT=<source dir> -DMODULES=<dirs> -P check_layering.cmake
#
# MODULES lists the module folders lowest first, in the order of the
# kvo_module() calls (a module may use only modules declared before it).
# Every .h and .cpp file of a module folder and of its internal/ folder is
# read; each #include "..." whose first path part names a module must obey:
#   - the included module is the file's own module or one below it;
#   - a header in <module>/internal/ is included only from its own module;
#   - a public header (the top level of a module folder) includes no
#     internal header, because internal headers are not installed.
# Includes of other folders (system headers, tests) are not checked. All
# violations are reported as "file:line: ..." and the script then fails.

if(NOT DEFINED ROOT OR NOT DEFINED MODULES)
  message(FATAL_ERROR "usage: cmake -DROOT=<dir> -DMODULES=<dir;dir;...> -P check_layering.cmake")
endif()

get_filename_component(ROOT "${ROOT}" ABSOLUTE)
set(errors "")
string(REPLACE ";" " < " order "${MODULES}")
set(checked 0)
list(LENGTH MODULES module_count)
set(rank 0)
foreach(mod IN LISTS MODULES)
  file(GLOB files ${ROOT}/${mod}/*.h ${ROOT}/${mod}/*.cpp
                  ${ROOT}/${mod}/internal/*.h ${ROOT}/${mod}/internal/*.cpp)
  list(SORT files)
  foreach(file IN LISTS files)
    file(RELATIVE_PATH rel ${ROOT} ${file})
    set(public_header FALSE)
    if(rel MATCHES "^${mod}/[^/]+\\.h$")
      set(public_header TRUE)
    endif()
    file(READ ${file} text)
    # Split into lines; characters that CMake lists treat specially are
    # replaced first (only the include lines matter, and they have none).
    string(REPLACE ";" "," text "${text}")
    string(REPLACE "[" "(" text "${text}")
    string(REPLACE "]" ")" text "${text}")
    string(REPLACE "\\" "/" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(line_no 0)
    foreach(line IN LISTS lines)
      math(EXPR line_no "${line_no} + 1")
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
        continue()
      endif()
      set(target "${CMAKE_MATCH_1}")
      math(EXPR checked "${checked} + 1")
      if(NOT target MATCHES "^([^/]+)/")
        continue()
      endif()
      set(other "${CMAKE_MATCH_1}")
      list(FIND MODULES "${other}" other_rank)
      if(other_rank LESS 0)
        continue()
      endif()
      if(other_rank GREATER rank)
        list(APPEND errors "${rel}:${line_no}: module ${mod} includes ${target}, which is not below it (modules, lowest first: ${order})")
      elseif(target MATCHES "^[^/]+/internal/" AND NOT other STREQUAL mod)
        list(APPEND errors "${rel}:${line_no}: module ${mod} includes ${target}, an internal header of module ${other}")
      elseif(target MATCHES "^[^/]+/internal/" AND public_header)
        list(APPEND errors "${rel}:${line_no}: public header includes ${target}, an internal header, which is not installed")
      endif()
    endforeach()
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no #include lines found under ${ROOT} for modules ${MODULES}")
endif()
if(errors)
  # Printed unwrapped, one violation per line, so that editors can jump to them.
  string(REPLACE ";" "\n" report "${errors}")
  message("${report}")
  list(LENGTH errors error_count)
  message(FATAL_ERROR "include layering violated: ${error_count} include(s) listed above")
endif()
message(STATUS "include layering ok: ${checked} includes in ${module_count} modules")
