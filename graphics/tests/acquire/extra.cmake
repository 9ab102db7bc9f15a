# The screenshots read the screen.
brindlex_display_lock(${target})
