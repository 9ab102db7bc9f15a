target_link_libraries(${target} PRIVATE skin_test_support)
# Its windows show on the display that the screen-reading tests read.
brindlex_display_lock(${target})
