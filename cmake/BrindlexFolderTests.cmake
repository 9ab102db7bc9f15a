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
        add_executable(${target} ${sources})
        target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
        target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
        brindlex_gtest_suites(${target} "${prefix}_${name}.")
        if(EXISTS ${dir}/extra.cmake)
          include(${dir}/extra.cmake)
        endif()
      endif()
    endif()
  endforeach()
endfunction()

# Every test program has these (see the sources): a case that runs past its
# limit ends its program with the stacks of its threads, and a program run
# by hand finds the screenshots folder without ctest's environment.
set(BRINDLEX_GTEST_WATCHDOG ${CMAKE_CURRENT_LIST_DIR}/GTestCaseWatchdog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GTestScreenshotFolder.cpp)

# Registers one ctest test per GoogleTest suite of a test program (see
# BrindlexSuiteList.cmake), listed after each link; the list is kept in
# <target>_TESTS for properties such as the display lock.
function(brindlex_gtest_suites target prefix)
  # A failed global set-up ends the program as a failure, a run of skipped
  # tests as skipped, a hung case with its stacks (see the sources).
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/GTestSetUpCheck.cpp
    ${BRINDLEX_GTEST_WATCHDOG})
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  # The list is written after each link: a changed lister links again.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/BrindlexSuiteList.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXE=$<TARGET_FILE:${target}> -D PREFIX=${prefix} -D TARGET=${target}
      -D WORKDIR=${CMAKE_CURRENT_BINARY_DIR} -D OUT=${list_file} -D TIMEOUT=300
      -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/BrindlexSuiteList.cmake
    BYPRODUCTS ${list_file}
    VERBATIM)
  file(WRITE ${include_file}
    "set(brindlex_test_environment [==[${BRINDLEX_TEST_ENVIRONMENT}]==])\n"
    "if(EXISTS [==[${list_file}]==])\n"
    "  include([==[${list_file}]==])\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# LeakSanitizer's allocation stacks of a program's tests unwound from the
# debug information. GLib, GTK and wx keep no frame pointers, so the fast
# unwinder's stack of a block that the toolkit allocates ends in g_malloc
# and names nobody; eight frames reach past its allocator to the code that
# asked for the block, for about a fifth more run time (twice as much with
# the default thirty). For the programs that drive the whole toolkit.
function(brindlex_leak_stacks target)
  brindlex_suite_properties(${target} leak_stacks ENVIRONMENT_MODIFICATION
    [==[ASAN_OPTIONS=string_append::fast_unwind_on_malloc=0:malloc_context_size=8]==])
endfunction()
