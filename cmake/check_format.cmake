# Fails when a C or C++ source of the tree is not as clang-format lays it out, naming each place.
#   cmake -DSOURCE_DIR=<tree> -DCLANG_FORMAT=<clang-format> [-DJOBS=N] -P check_format.cmake
# Build folders are left out; every other source is checked, new files included.
# Links are not followed: one out of the tree (a Wine prefix's drive z: is a link to /) would
# take the search over the whole file system.
cmake_policy(SET CMP0009 NEW)
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.c)
list(FILTER sources EXCLUDE REGEX "^(build|\\.git)/")
list(LENGTH sources count)
if(count EQUAL 0)
  message(FATAL_ERROR "no sources found under ${SOURCE_DIR}")
endif()
# JOBS runs of clang-format at once, each over every JOBS-th file; when one finds a fault, one run
# over all of them names every place in order.
if(NOT JOBS OR JOBS LESS 1)
  set(JOBS 1)
endif()
set(index 0)
foreach(source IN LISTS sources)
  math(EXPR slot "${index} % ${JOBS}")
  list(APPEND part${slot} ${source})
  math(EXPR index "${index} + 1")
endforeach()
set(runs "")
math(EXPR last "${JOBS} - 1")
foreach(slot RANGE ${last})
  if(part${slot})
    list(APPEND runs COMMAND ${CLANG_FORMAT} --dry-run --Werror ${part${slot}})
  endif()
endforeach()
# The runs of one execute_process go at once (as a pipeline; clang-format --dry-run writes nothing
# to its output).
execute_process(${runs}
                WORKING_DIRECTORY ${SOURCE_DIR}
                RESULTS_VARIABLE results
                OUTPUT_QUIET ERROR_QUIET)
set(result 0)
foreach(code IN LISTS results)
  if(NOT code EQUAL 0)
    set(result 1)
  endif()
endforeach()
if(NOT result EQUAL 0)
  execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources}
                  WORKING_DIRECTORY ${SOURCE_DIR}
                  RESULT_VARIABLE result
                  ERROR_VARIABLE problems)
  message(FATAL_ERROR "${problems}\nnot formatted as .clang-format says: run "
                      "clang-format -i on the files named above")
endif()
message(STATUS "${count} sources are formatted")
