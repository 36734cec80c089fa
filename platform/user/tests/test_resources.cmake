# Every test program of the window and dialog work carries the test resources of data/test.rc, so
# that its dialogs, strings and pictures load from a real compiled .res as the programs' do.
include(${PROJECT_SOURCE_DIR}/cmake/resources.cmake)
if(MOSSGROVE_TESTS)
  file(GLOB user_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
  foreach(src ${user_tests})
    get_filename_component(stem ${src} NAME_WE)
    if(TARGET user_${stem})
      mg_embed_resources(user_${stem} ${CMAKE_CURRENT_LIST_DIR}/data/test.rc INCLUDE ${PROJECT_SOURCE_DIR}/resources)
    endif()
  endforeach()
endif()
