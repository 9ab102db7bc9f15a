# The status frame's screenshot reads the screen.
brindlex_display_lock(${target})
