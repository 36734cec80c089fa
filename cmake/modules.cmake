# Helpers shared by every module folder.
#
# mg_module_sources(<var> <dir>...) collects the .cpp files of the given folders (not their tests/).
#
# mg_add_tests(<prefix> <dir> <libs>... [RESOURCES <file.rc>] [EXCLUDE <file>...] [PER_CASE <suite>...])
# builds the module's test program <prefix>_tests from every <dir>/tests/*_test.cpp (less the EXCLUDE
# names) and the files of <dir>/tests/support/, with one shared main, and registers each of its suites
# with CTest as "<prefix>_tests.Suite", all of a suite's cases in one process; the PER_CASE suites a
# case at a time ("<prefix>_tests.Suite.Case"). RESOURCES embeds a resource script in the program.
#
# mg_add_test_program(<target> SOURCES <file>... LIBS <lib>... [RESOURCES <file.rc>] [DATA <dir>]
#                     [PER_CASE <suite>...])
# is the same for a program of its own, for the rare test that needs a program set up differently.
#
# mg_test_flags(<target>) gives a target the test sources' compile flags.
#
# mg_add_bench(<target> <source>...) builds a benchmark program.
#
# mg_unity_libraries(<dir>) compiles every library defined in <dir> and below in batches.

include(${CMAKE_CURRENT_LIST_DIR}/resources.cmake)

function(mg_module_sources out)
  set(result)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# In the sanitizer build the test sources are compiled without optimisation (they are most of the
# compile time and none of the run time) and with line tables only; the libraries keep -O1 there.
# Every test program uses the same flags, so that they can share one precompiled header (CMake adds
# -Winvalid-pch to every use of it: a header that no longer fits is reported, not silently skipped).
function(mg_test_flags target)
  if(MOSSGROVE_SANITIZE)
    target_compile_options(${target} PRIVATE -O0 -g1)
  endif()
endfunction()

# Benchmarks are part of every build, so that a change that breaks one fails the build of CI (which
# compiles them, never runs them). There they take the test sources' flags: they are few, and at -O0
# they add little to the build. scripts/bench runs them from an ordinary, optimised build.
function(mg_add_bench target)
  add_executable(${target} ${ARGN})
  mg_test_flags(${target})
endfunction()

function(mg_add_test_program target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "RESOURCES;DATA" "SOURCES;LIBS;PER_CASE")
  add_executable(${target} ${arg_SOURCES})
  if(MOSSGROVE_SANITIZE)
    # The sanitizer build compiles a test program's sources in batches of eight, so the headers and
    # templates they share are compiled once a batch (a file-local helper is named apart from its
    # neighbours' for it). The test classes of a batch stand in its fixtures' anonymous namespaces,
    # which g++ reports of a source included in another.
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  # Only a program whose tests use the mocking library links it.
  set(gmock)
  foreach(src ${arg_SOURCES})
    file(STRINGS ${src} uses_gmock REGEX "#include <gmock/")
    if(uses_gmock)
      set(gmock GTest::gmock)
    endif()
  endforeach()
  target_link_libraries(${target} PRIVATE ${arg_LIBS} testsupport_platform ${gmock} GTest::gtest GTest::gtest_main)
  mg_test_flags(${target})
  target_precompile_headers(${target} REUSE_FROM testsupport_platform)
  if(arg_DATA)
    target_include_directories(${target} PRIVATE ${arg_DATA})
    target_compile_definitions(${target} PRIVATE MG_TEST_DATA_DIR="${arg_DATA}/data")
  endif()
  if(arg_RESOURCES)
    # The layer takes one resource set per program, so a program's script includes all its tests need.
    mg_embed_resources(${target} ${arg_RESOURCES} INCLUDE ${PROJECT_SOURCE_DIR}/resources)
  endif()
  mg_register_suites(${target} ${arg_PER_CASE})
endfunction()

# Each suite of a test program is one CTest test, "<target>.<Suite>", whose cases share a process:
# a process per case spent most of the test run starting and ending sanitized programs. The list is
# written when the program is linked (cmake/gtest_suites.cmake) and read by CTest.
#
# A suite's time limit is MG_CASE_SECONDS for each of its cases: room for the longest case on a busy
# two-core machine, while a case that hangs still ends the run. ThreadSanitizer checks every memory
# access against the other threads' history, so the same cases take three to four times the processor
# time of the sanitizer build there (the software-drawn frames most: each pixel written is an access
# checked), and its build gives them four times as long.
if(MOSSGROVE_TSAN)
  set(MG_CASE_SECONDS 480)
else()
  set(MG_CASE_SECONDS 120)
endif()
function(mg_register_suites target)
  string(REPLACE ";" "," per_case "${ARGN}")
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(
    TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${target}> -DPREFIX=${target}. -DOUT=${ctest_file}
            -DWORKDIR=${CMAKE_CURRENT_BINARY_DIR} -DCASE_SECONDS=${MG_CASE_SECONDS} "-DPER_CASE=${per_case}" -P ${PROJECT_SOURCE_DIR}/cmake/gtest_suites.cmake
    BYPRODUCTS ${ctest_file}
    VERBATIM)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake
       "if(EXISTS [==[${ctest_file}]==])\n  include([==[${ctest_file}]==])\nelse()\n"
       "  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
endfunction()

function(mg_add_tests prefix dir)
  if(NOT MOSSGROVE_TESTS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "RESOURCES" "EXCLUDE;PER_CASE")
  set(base ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/tests)
  file(GLOB tests CONFIGURE_DEPENDS ${base}/*_test.cpp)
  foreach(name ${arg_EXCLUDE})
    list(REMOVE_ITEM tests ${base}/${name})
  endforeach()
  file(GLOB support CONFIGURE_DEPENDS ${base}/support/*.cpp)
  set(resources)
  if(arg_RESOURCES)
    set(resources RESOURCES ${arg_RESOURCES})
  endif()
  set(per_case)
  if(arg_PER_CASE)
    set(per_case PER_CASE ${arg_PER_CASE})
  endif()
  mg_add_test_program(${prefix}_tests SOURCES ${tests} ${support} LIBS ${arg_UNPARSED_ARGUMENTS} DATA ${base}
                      ${resources} ${per_case})
endfunction()

# The libraries' sources are compiled in batches of MG_UNITY_BATCH_SIZE, so that the headers and
# templates they share are parsed once a batch instead of once a source: that is most of a build's
# work. A batch is one translation unit, so a file-local name (anonymous namespace, static, constant,
# type, macro) is unique within its library whatever sources a batch holds; a source that must stand
# alone is kept out by its SKIP_UNITY_BUILD_INCLUSION property, with the reason beside it. The fuzz
# build (clang) stays a source at a time: CI does not build it, so nothing would guard its batches.
# A batch names its sources by absolute path, so the compiler cache serves it to another clone of
# the tree from the preprocessed text rather than directly: a hit all the same.
set(MG_UNITY_BATCH_SIZE 8 CACHE STRING "sources a library compiles in one batch (0: all in one)")
function(mg_unity_libraries dir)
  if(MOSSGROVE_FUZZ)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${MG_UNITY_BATCH_SIZE})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    mg_unity_libraries(${subdir})
  endforeach()
endfunction()
