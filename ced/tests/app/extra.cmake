# The cover editor's application library.
target_link_libraries(${target} PRIVATE ced)
# The help window's screenshot reads the display.
brindlex_display_lock(${target})
