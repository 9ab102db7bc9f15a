target_link_libraries(veko_test_${name} PRIVATE veko_gui)
# Its frames show on the display that the screen-reading tests read.
brindlex_display_lock(veko_test_${name})
