# The program's own start of its windows (the GUI module's core), the
# toolkit's test helpers, and XTest for the person's click.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PORTAL_TEST_XTST REQUIRED IMPORTED_TARGET xtst x11)
target_link_libraries(${target} PRIVATE trackwright_gui_core PkgConfig::PORTAL_TEST_XTST)
target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/veko/tests/include ${CMAKE_SOURCE_DIR}/wxutil/tests)
