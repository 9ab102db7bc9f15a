# The cover editor's library.
target_link_libraries(${target} PRIVATE ced)
# The window tests move the display's pointer and read the screen back.
brindlex_display_lock(${target})
