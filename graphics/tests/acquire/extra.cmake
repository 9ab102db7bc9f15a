# Its keys, clicks and screenshots go to a display of its own.
find_package(X11 REQUIRED)
target_link_libraries(${target} PRIVATE X11::X11)
# Its local server runs on the tests' interpreter.
target_compile_definitions(${target} PRIVATE BRINDLEX_TEST_PYTHON="${Python3_EXECUTABLE}")
