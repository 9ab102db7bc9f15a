# The queue's GLib source, and GTK for the display test.
target_link_libraries(veko_test_${name} PRIVATE veko_gui_gtk)
