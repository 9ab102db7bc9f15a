target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/veko/tests/include ${CMAKE_SOURCE_DIR}/wxutil/tests)
# Its local server runs on the tests' interpreter.
target_compile_definitions(${target} PRIVATE BRINDLEX_TEST_PYTHON="${Python3_EXECUTABLE}")
# Its windows show on a display of its own (the source says why), where
# XTest gives the person's click.
find_package(PkgConfig REQUIRED)
pkg_check_modules(HTML_TEST_XTST REQUIRED IMPORTED_TARGET xtst x11)
target_link_libraries(${target} PRIVATE PkgConfig::HTML_TEST_XTST)
