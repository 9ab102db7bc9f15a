# The drawing surfaces beside the same work done by cairo and Pango directly.
target_link_libraries(bench_gui_draw PRIVATE veko_gui_gtk)
