# The system clipboard is one per display.
brindlex_display_lock(${target})
