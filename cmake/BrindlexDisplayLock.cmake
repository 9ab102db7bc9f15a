# Tests that move the display's one pointer, read its screen or own its
# clipboard run one at a time, under the lock "brindlex_display". Call after
# gtest_discover_tests(target ...): the lock is set once the tests are known.
function(brindlex_display_lock target)
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_display_lock.cmake)
  file(WRITE ${file} "if(DEFINED ${target}_TESTS)\n  set_tests_properties(\${${target}_TESTS} PROPERTIES RESOURCE_LOCK brindlex_display)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()
