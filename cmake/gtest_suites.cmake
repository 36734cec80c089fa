# Run after a test program is linked (cmake -P): lists its cases and writes a CTest file that
# registers one test per suite, "<prefix>.<Suite>", running that suite's cases in one process.
#
#   -DEXE=<program> -DPREFIX=<name.> -DOUT=<file.cmake> -DWORKDIR=<dir> -DCASE_SECONDS=<n>
#   [-DPER_CASE=<suite>,<suite>...]
#
# The suites of PER_CASE are registered a case at a time instead, "<prefix>.<Suite>.<Case>", each
# in a process of its own: for cases that still depend on what ran before them in the process.
#
# A suite's time limit is CASE_SECONDS for each of its cases, so a hung case still ends the run.
# Its cost is its number of cases, so that CTest starts the long suites first.

cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${EXE}" --gtest_list_tests WORKING_DIRECTORY "${WORKDIR}" TIMEOUT 120
                OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${result}):\n${listing}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
string(REPLACE "," ";" per_case "${PER_CASE}")
set(suites)
set(suite)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(count_${suite} 0)
  elseif(suite AND line MATCHES "^  ([^ ]+)")
    math(EXPR count_${suite} "${count_${suite}} + 1")
    list(APPEND cases_${suite} "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(script "")
foreach(suite IN LISTS suites)
  if(suite IN_LIST per_case)
    foreach(case IN LISTS cases_${suite})
      string(APPEND script
             "add_test([==[${PREFIX}${suite}.${case}]==] [==[${EXE}]==] [==[--gtest_filter=${suite}.${case}]==])\n"
             "set_tests_properties([==[${PREFIX}${suite}.${case}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
             " TIMEOUT ${CASE_SECONDS})\n")
    endforeach()
    continue()
  endif()
  set(cases ${count_${suite}})
  math(EXPR limit "${cases} * ${CASE_SECONDS}")
  if(limit LESS 120)
    set(limit 120)
  endif()
  string(APPEND script
         "add_test([==[${PREFIX}${suite}]==] [==[${EXE}]==] [==[--gtest_filter=${suite}.*]==])\n"
         "set_tests_properties([==[${PREFIX}${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
         " TIMEOUT ${limit} COST ${cases})\n")
endforeach()
file(WRITE "${OUT}" "${script}")
