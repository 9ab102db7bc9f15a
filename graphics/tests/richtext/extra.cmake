# The halo test reads its window back from the screen.
brindlex_display_lock(${target})
