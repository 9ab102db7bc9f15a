# One test program per concern folder under <folder>/tests/, named
# <prefix>_test_<concern>, linking the given libraries; a concern folder may
# add what its program needs in an extra.cmake beside its sources.
function(brindlex_folder_tests prefix)
  if(NOT BRINDLEX_TESTS)
    return()
  endif()
  file(GLOB dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*)
  foreach(dir ${dirs})
    if(IS_DIRECTORY ${dir} AND NOT dir MATCHES "/support$")
      get_filename_component(name ${dir} NAME)
      file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
      if(sources)
        set(target ${prefix}_test_${name})
        # A failed global set-up ends the program as a failure (see the source).
        add_executable(${target} ${sources} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/GTestSetUpCheck.cpp)
        target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
        target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
        gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${prefix}_${name}."
          PROPERTIES TIMEOUT 120 ENVIRONMENT "${BRINDLEX_GTEST_ENVIRONMENT}")
        if(EXISTS ${dir}/extra.cmake)
          include(${dir}/extra.cmake)
        endif()
      endif()
    endif()
  endforeach()
endfunction()
