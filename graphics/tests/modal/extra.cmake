# The screenshot reads the frame back from the display.
brindlex_display_lock(${target})
