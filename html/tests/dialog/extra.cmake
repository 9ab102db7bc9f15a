# wx on the test display; screenshots read back through GDK.
target_link_libraries(${target} PRIVATE wx_test_support)
target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/veko/tests/include)
brindlex_display_lock(${target})
# Its local server runs on the tests' interpreter.
target_compile_definitions(${target} PRIVATE BRINDLEX_TEST_PYTHON="${Python3_EXECUTABLE}")
