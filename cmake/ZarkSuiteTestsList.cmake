# Run by ctest (see ZarkSuiteTests.cmake): lists the suites of a built test
# program and writes one add_test per suite into `tests_file`.

function(zark_write_suite_tests executable layer working_dir tests_file)
  execute_process(COMMAND "${executable}" --gtest_list_tests
                  WORKING_DIRECTORY "${working_dir}"
                  OUTPUT_VARIABLE listed RESULT_VARIABLE result TIMEOUT 120)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${executable} --gtest_list_tests failed (${result}):\n${listed}")
  endif()
  string(REPLACE ";" "\\;" listed "${listed}")
  string(REPLACE "\n" ";" lines "${listed}")
  set(script "")
  foreach(line IN LISTS lines)
    # A suite's line starts at the margin ("Suite." or "Prefix/Suite.  # TypeParam = ...");
    # its tests' lines are indented.
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      set(name "${layer}:${suite}")
      string(APPEND script
        "add_test([==[${name}]==] [==[${executable}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${working_dir}]==])\n")
    endif()
  endforeach()
  file(WRITE "${tests_file}" "${script}")
endfunction()
