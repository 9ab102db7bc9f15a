target_link_libraries(${target} PRIVATE ced)
# Screenshots read the windows back from the display.
brindlex_display_lock(${target})
