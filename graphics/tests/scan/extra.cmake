# Where SANE's dynamic loader finds the "test" back end.
pkg_get_variable(SANE_LIBDIR sane-backends libdir)
target_compile_definitions(${target} PRIVATE SANE_BACKEND_DIR="${SANE_LIBDIR}/sane")
# Its windows show on the display that the screen-reading tests read.
brindlex_display_lock(${target})
