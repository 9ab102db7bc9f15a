# Its windows open where the pointer tests of the editor press.
brindlex_display_lock(${target})
# The dialog tools read windows back through GDK.
find_package(PkgConfig REQUIRED)
pkg_check_modules(EDITOR_DIALOG_GTK REQUIRED IMPORTED_TARGET gtk+-3.0)
target_link_libraries(${target} PRIVATE PkgConfig::EDITOR_DIALOG_GTK)
