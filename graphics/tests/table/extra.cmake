# The border drag captures the pointer.
brindlex_display_lock(${target})
