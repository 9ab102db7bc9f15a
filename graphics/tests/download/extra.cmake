# The status frame's screenshot reads the screen.
brindlex_display_lock(${target})
# Its local server runs on the tests' interpreter.
target_compile_definitions(${target} PRIVATE BRINDLEX_TEST_PYTHON="${Python3_EXECUTABLE}")
