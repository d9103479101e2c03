# One ctest test per GoogleTest suite of a test program, named
# "<layer>:<Suite>". A suite's tests run in one process, as GoogleTest runs
# them by itself, so the fixed cost of a process (its start, the sanitizers'
# set-up and leak check, the platform's fonts) is paid once per suite rather
# than once per test, and the tests of a suite that share one run of the
# player make it once. The suites are listed from the built program when
# ctest starts, so new tests need no step of their own.
#   zark_add_suite_tests(<target> <layer>)

set(ZARK_SUITE_TESTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ZarkSuiteTestsList.cmake)

function(zark_add_suite_tests target layer)
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites")
  set(tests_file "${base}_tests.cmake")
  string(CONCAT content
    "if(EXISTS \"$<TARGET_FILE:${target}>\")\n"
    "  if(NOT EXISTS \"${tests_file}\" OR\n"
    "     NOT \"${tests_file}\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\" OR\n"
    "     NOT \"${tests_file}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")\n"
    "    include(\"${ZARK_SUITE_TESTS_SCRIPT}\")\n"
    "    zark_write_suite_tests(\"$<TARGET_FILE:${target}>\" \"${layer}\"\n"
    "      \"${CMAKE_CURRENT_BINARY_DIR}\" \"${tests_file}\")\n"
    "  endif()\n"
    "  include(\"${tests_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
