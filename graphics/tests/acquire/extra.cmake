# Its local server runs on the tests' interpreter.
target_compile_definitions(${target} PRIVATE BRINDLEX_TEST_PYTHON="${Python3_EXECUTABLE}")
