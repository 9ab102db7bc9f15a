target_link_libraries(${target} PRIVATE ced)
# The paint test reads the window back from the display.
brindlex_display_lock(${target})
