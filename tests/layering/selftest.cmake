# Checks the include layering checker on a small fake tree:
#   cmake -DCHECKER=<check_layering.cmake> -DWORK=<scratch dir> -P selftest.cmake
# Modules low, mid, top (lowest first). A clean tree must pass; each kind of
# violation, planted alone, must fail and name its file and line.
file(REMOVE_RECURSE ${WORK})

function(write_tree root)
  file(WRITE ${root}/low/low.h "#pragma once\n#include <vector>\n")
  file(WRITE ${root}/low/internal/util.h "#pragma once\n")
  file(WRITE ${root}/low/low.cpp "#include \"low/low.h\"\n#include \"low/internal/util.h\"\n")
  file(WRITE ${root}/mid/mid.h "#pragma once\n// a comment; with [brackets] and a \\\n#include \"low/low.h\"\n")
  file(WRITE ${root}/mid/internal/helper.h "#pragma once\n#include \"low/low.h\"\n")
  file(WRITE ${root}/mid/mid.cpp "#include \"mid/mid.h\"\n\n#include \"mid/internal/helper.h\"\n#include \"tests/x.h\"\n")
  file(WRITE ${root}/top/top.h "#pragma once\n#include \"mid/mid.h\"\n#include \"low/low.h\"\n")
endfunction()

function(check name expect_ok expected_text)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK}/${name} "-DMODULES=low;mid;top" -P ${CHECKER}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expect_ok AND NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: the clean tree was rejected:\n${out}${err}")
  endif()
  if(NOT expect_ok)
    if(rc EQUAL 0)
      message(FATAL_ERROR "${name}: the violation was not found:\n${out}${err}")
    endif()
    string(FIND "${err}" "${expected_text}" at)
    if(at LESS 0)
      message(FATAL_ERROR "${name}: expected \"${expected_text}\" in:\n${err}")
    endif()
  endif()
endfunction()

write_tree(${WORK}/clean)
check(clean TRUE "")

write_tree(${WORK}/upward)
file(APPEND ${WORK}/upward/mid/mid.cpp "#include \"top/top.h\"\n")
check(upward FALSE "mid/mid.cpp:5: module mid includes top/top.h, which is not below it")

write_tree(${WORK}/foreign_internal)
file(WRITE ${WORK}/foreign_internal/top/top.cpp "#include \"top/top.h\"\n  #  include \"mid/internal/helper.h\"\n")
check(foreign_internal FALSE "top/top.cpp:2: module top includes mid/internal/helper.h, an internal header of module mid")

write_tree(${WORK}/public_internal)
file(APPEND ${WORK}/public_internal/mid/mid.h "#include \"mid/internal/helper.h\"\n")
check(public_internal FALSE "mid/mid.h:4: public header includes mid/internal/helper.h")

write_tree(${WORK}/internal_upward)
file(APPEND ${WORK}/internal_upward/low/internal/util.h "#include \"mid/mid.h\"\n")
check(internal_upward FALSE "low/internal/util.h:2: module low includes mid/mid.h, which is not below it")

message(STATUS "layering checker self-test ok")
