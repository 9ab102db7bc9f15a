# Its windows open where the pointer tests of the editor press.
brindlex_display_lock(${target})
