# Sets test properties on every ctest entry of a test program once ctest has
# read the program's list of entries (<target>_TESTS, see
# brindlex_gtest_suites); <kind> names the include file.
function(brindlex_suite_properties target kind)
  list(JOIN ARGN " " properties)
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_${kind}.cmake)
  file(WRITE ${file} "if(DEFINED ${target}_TESTS)\n  set_tests_properties(\${${target}_TESTS} PROPERTIES ${properties})\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()

# Tests that move the display's one pointer, read its screen or own its
# clipboard run one at a time, under the lock "brindlex_display". Call after
# brindlex_gtest_suites(target ...).
function(brindlex_display_lock target)
  brindlex_suite_properties(${target} display_lock RESOURCE_LOCK brindlex_display)
endfunction()

# Programs whose suites take minutes (the walks through whole programs)
# start before the short ones, so that a run on few cores does not end on
# one of them alone. ctest orders by the times it measured once it has them.
function(brindlex_start_first target)
  brindlex_suite_properties(${target} start_first COST 1000)
endfunction()
