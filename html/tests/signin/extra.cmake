target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/veko/tests/include)
# Its local server runs on the tests' interpreter.
target_compile_definitions(${target} PRIVATE BRINDLEX_TEST_PYTHON="${Python3_EXECUTABLE}")
# Its windows show on the display that the screen-reading tests read.
brindlex_display_lock(${target})
# XTest for the person's click.
find_package(PkgConfig REQUIRED)
pkg_check_modules(HTML_TEST_XTST REQUIRED IMPORTED_TARGET xtst x11)
target_link_libraries(${target} PRIVATE PkgConfig::HTML_TEST_XTST)
