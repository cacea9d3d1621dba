# Lists the tests of a build folder as `ctest -N` does and fails when a test's line is wider
# than MAX_WIDTH characters, naming the widest. CTest pads every line of a run to its longest
# name, so one wide name (a parameter printed as raw bytes, say) widens the whole output.
#   cmake -DCTEST=<ctest> -DBUILD_DIR=<folder> -DSCRATCH=<folder> -DMAX_WIDTH=<n> -P ctest_width_check.cmake
# The "Test project <folder>" line is left out: its width is where the build folder is.

cmake_minimum_required(VERSION 3.25)

# Listed from a folder of its own that takes in the build folder's tests: even `ctest -N`
# writes Testing/Temporary/LastTest.log, which in the build folder would replace the log of
# the ctest run that this test is part of.
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
file(WRITE "${SCRATCH}/CTestTestfile.cmake" "subdirs(\"${BUILD_DIR}\")\n")
execute_process(COMMAND "${CTEST}" -N
  WORKING_DIRECTORY "${SCRATCH}"
  RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ctest -N failed (${result}): ${err}")
endif()

# One list item per line; a ';' in a name would split it, '_' keeps its width.
string(REPLACE ";" "_" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(count 0)
set(widest 0)
set(widestLine "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^ *Test +#[0-9]+: ")
    continue()
  endif()
  math(EXPR count "${count} + 1")
  string(LENGTH "${line}" width)
  if(width GREATER widest)
    set(widest ${width})
    set(widestLine "${line}")
  endif()
endforeach()

if(count EQUAL 0)
  message(FATAL_ERROR "ctest -N in ${BUILD_DIR} listed no tests:\n${listing}")
endif()
if(widest GREATER MAX_WIDTH)
  message(FATAL_ERROR "The widest of ${count} test lines is ${widest} characters, over ${MAX_WIDTH}:\n${widestLine}")
endif()
message(STATUS "${count} tests, the widest line ${widest} characters")
