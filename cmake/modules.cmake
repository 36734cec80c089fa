# Helpers shared by every module folder.
#
# mg_module_sources(<var> <dir>...) collects the .cpp files of the given folders (not their tests/).
# mg_add_tests(<prefix> <dir> <libs>...) builds one test program per <dir>/tests/*_test.cpp and
# registers its cases with CTest. Files in <dir>/tests/support/ are linked into each of them.

function(mg_module_sources out)
  set(result)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(mg_add_tests prefix dir)
  if(NOT MOSSGROVE_TESTS)
    return()
  endif()
  set(base ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/tests)
  file(GLOB tests CONFIGURE_DEPENDS ${base}/*_test.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${base}/support/*.cpp)
  foreach(src ${tests})
    get_filename_component(stem ${src} NAME_WE)
    set(target ${prefix}_${stem})
    add_executable(${target} ${src} ${support})
    target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
    target_include_directories(${target} PRIVATE ${base})
    target_compile_definitions(${target} PRIVATE MG_TEST_DATA_DIR="${base}/data")
    gtest_discover_tests(${target} TEST_PREFIX "${target}." DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
  endforeach()
endfunction()
