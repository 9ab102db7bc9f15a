# The window tests move the display's pointer.
brindlex_display_lock(${target})
