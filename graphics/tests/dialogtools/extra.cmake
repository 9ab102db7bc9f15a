# The screenshot tests read windows back from the display.
brindlex_display_lock(${target})
