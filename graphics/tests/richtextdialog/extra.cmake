# Screenshots read the dialogs back from the display.
brindlex_display_lock(${target})
