# The queue's GLib source, and GTK for the display test.
target_link_libraries(veko_test_${name} PRIVATE veko_gui_gtk)
# The display test reads its window back from the screen.
brindlex_display_lock(veko_test_${name})
