# Fails when a C or C++ source of the tree is not as clang-format lays it out, naming each place.
#   cmake -DSOURCE_DIR=<tree> -DCLANG_FORMAT=<clang-format> -P check_format.cmake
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
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources}
                WORKING_DIRECTORY ${SOURCE_DIR}
                RESULT_VARIABLE result
                ERROR_VARIABLE problems)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${problems}\nnot formatted as .clang-format says: run "
                      "clang-format -i on the files named above")
endif()
message(STATUS "${count} sources are formatted")
