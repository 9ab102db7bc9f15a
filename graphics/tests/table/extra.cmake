# The border drag captures the pointer.
brindlex_display_lock(${target})
# Screenshots are read back from the display through GDK.
find_package(PkgConfig REQUIRED)
pkg_check_modules(DIALOG_TEST_GTK REQUIRED IMPORTED_TARGET gtk+-3.0)
target_link_libraries(${target} PRIVATE PkgConfig::DIALOG_TEST_GTK)
