# Window tests: the GTK back end, XTest for input, screenshots in the build.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VEKO_TEST_XTST REQUIRED IMPORTED_TARGET xtst x11)
target_link_libraries(veko_test_${name} PRIVATE veko_gui_gtk PkgConfig::VEKO_TEST_XTST)
# The tests move the one pointer of the display and read its screen.
brindlex_display_lock(veko_test_${name})
