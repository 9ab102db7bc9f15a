# Window tests: the GTK back end, XTest for input, screenshots in the build.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VEKO_TEST_XTST REQUIRED IMPORTED_TARGET xtst x11)
target_link_libraries(veko_test_${name} PRIVATE veko_gui_gtk PkgConfig::VEKO_TEST_XTST)
# The tests move the one pointer of the display and read its screen: they
# run one at a time (under the lock "brindlex_display", which other window
# tests may take too).
set(_gtk_serial ${CMAKE_CURRENT_BINARY_DIR}/veko_test_${name}_serial.cmake)
file(WRITE ${_gtk_serial} "if(DEFINED veko_test_${name}_TESTS)\n  set_tests_properties(\${veko_test_${name}_TESTS} PROPERTIES RESOURCE_LOCK brindlex_display)\nendif()\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_gtk_serial})
