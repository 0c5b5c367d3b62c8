# Run by ctest before the tests (the test folder's TEST_INCLUDE_FILES): lists
# the suites of one test program and adds one ctest test per suite, which runs
# the suite's tests in one process. Most tests take a few milliseconds, and
# starting a process that loads Qt costs more than that.
#
# Inputs: TEST_EXE, TEST_FILTER (a gtest filter: the suites' tests ctest runs
# together; empty for all), TEST_PROPERTIES (set_tests_properties pairs, ";"
# replaced by "|"), TEST_LIST (the generated file, remade when the program is
# newer).

if(NOT EXISTS "${TEST_EXE}")
  # Not built (yet): one failing test says so instead of none at all.
  add_test("${TEST_EXE}.NotBuilt" "${TEST_EXE}")
  return()
endif()

if(NOT EXISTS "${TEST_LIST}" OR "${TEST_EXE}" IS_NEWER_THAN "${TEST_LIST}")
  set(_args --gtest_list_tests)
  if(TEST_FILTER)
    list(APPEND _args "--gtest_filter=${TEST_FILTER}")
  endif()
  execute_process(COMMAND "${TEST_EXE}" ${_args}
                  OUTPUT_VARIABLE _listing ERROR_VARIABLE _errors RESULT_VARIABLE _rc
                  TIMEOUT 60)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${TEST_EXE} could not list its tests (${_rc}):\n${_errors}")
  endif()

  # A suite line starts in the first column and ends with its dot (a typed
  # suite adds "  # TypeParam = ..."); its tests follow indented.
  string(REPLACE ";" "\\;" _listing "${_listing}")
  string(REPLACE "\n" ";" _lines "${_listing}")
  set(_suites "")
  set(_has_tests FALSE)
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^([^ #][^ ]*)\\.( |$)")
      set(_suite "${CMAKE_MATCH_1}")
    elseif(_line MATCHES "^  [^ ]" AND DEFINED _suite)
      list(APPEND _suites "${_suite}")
      unset(_suite)
    endif()
  endforeach()

  # The part of the filter after "-" keeps the tests run apart out of each suite.
  set(_exclude "")
  if(TEST_FILTER MATCHES "-(.*)$")
    set(_exclude "-${CMAKE_MATCH_1}")
  endif()
  string(REPLACE "|" ";" _props "${TEST_PROPERTIES}")
  set(_out "")
  foreach(_suite IN LISTS _suites)
    set(_name "${_suite}.*")
    string(APPEND _out "add_test([==[${_name}]==] [==[${TEST_EXE}]==] [==[--gtest_filter=${_suite}.*${_exclude}]==])\n")
    string(APPEND _out "set_tests_properties([==[${_name}]==] PROPERTIES")
    foreach(_p IN LISTS _props)
      string(APPEND _out " [==[${_p}]==]")
    endforeach()
    string(APPEND _out ")\n")
  endforeach()
  file(WRITE "${TEST_LIST}" "${_out}")
endif()
include("${TEST_LIST}")
