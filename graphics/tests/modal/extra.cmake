# The screenshot reads the frame back from the display through GDK.
find_package(PkgConfig REQUIRED)
pkg_check_modules(GRAPHICS_TEST_GTK REQUIRED IMPORTED_TARGET gtk+-3.0)
target_link_libraries(${target} PRIVATE PkgConfig::GRAPHICS_TEST_GTK)
brindlex_display_lock(${target})
