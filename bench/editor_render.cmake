# The editor-list render runs the library with the real read plug-ins of the
# program folder; its peer calls SoundTouch's C interface itself (dlopen).
target_link_libraries(bench_editor_render PRIVATE trackwright_core ${CMAKE_DL_LIBS})
target_compile_definitions(bench_editor_render PRIVATE TRACKWRIGHT_BIN_DIR="${BRINDLEX_BIN_DIR}")
add_dependencies(bench_editor_render qmx2_wav qmx2_slave)
