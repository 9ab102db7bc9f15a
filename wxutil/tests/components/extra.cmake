# The typing test sends keys to the display's focused window.
brindlex_display_lock(${target})
