# The GUI thread's queue under the GLib main loop, beside GLib's own
# cross-thread call.
target_link_libraries(bench_gui_loop_dispatch PRIVATE veko_gui_gtk)
