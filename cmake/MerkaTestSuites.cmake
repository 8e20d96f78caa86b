# Run by ctest (see merka_add_test_program in MerkaSources.cmake): one test per GoogleTest suite of the test program, so that each
# suite's cases share one process. A process under the address sanitizer costs about a second to start (the
# loader, the sanitizer's shadow memory, Qt), which across a test per case was most of the suite's time.
# Expects MERKA_TEST_PROGRAM, MERKA_TEST_TIMEOUT (seconds per case), MERKA_TEST_ENVIRONMENT and MERKA_CMAKE
# (ctest does not define CMAKE_COMMAND).
# A program that is missing or cannot list its tests fails the run under a name that says so.
if(NOT EXISTS "${MERKA_TEST_PROGRAM}")
  add_test(merka_tests_not_built "${MERKA_CMAKE}" -E false)
  return()
endif()
execute_process(COMMAND "${MERKA_CMAKE}" -E env ${MERKA_TEST_ENVIRONMENT} "${MERKA_TEST_PROGRAM}" --gtest_list_tests
                OUTPUT_VARIABLE _listing RESULT_VARIABLE _result ERROR_QUIET)
if(NOT _result EQUAL 0)
  add_test(merka_tests_could_not_list_their_cases "${MERKA_CMAKE}" -E false)
  return()
endif()
string(REPLACE ";" "\\;" _listing "${_listing}")
string(REPLACE "\n" ";" _lines "${_listing}")
set(_suites)
set(_suite "")
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(_suite "${CMAKE_MATCH_1}")
    list(APPEND _suites "${_suite}")
    set(_count_${_suite} 0)
  elseif(_line MATCHES "^  [^ ]" AND NOT _suite STREQUAL "")
    math(EXPR _count_${_suite} "${_count_${_suite}} + 1")
  endif()
endforeach()
foreach(_suite IN LISTS _suites)
  math(EXPR _timeout "${MERKA_TEST_TIMEOUT} * ${_count_${_suite}}")
  add_test("${_suite}" "${MERKA_TEST_PROGRAM}" "--gtest_filter=${_suite}.*")
  # A suite of many cases starts first, so that it does not run alone at the end.
  set_tests_properties("${_suite}" PROPERTIES ENVIRONMENT "${MERKA_TEST_ENVIRONMENT}" TIMEOUT ${_timeout}
                       COST ${_count_${_suite}})
endforeach()
