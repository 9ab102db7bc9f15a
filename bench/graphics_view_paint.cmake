# The view's full paint beside painting the same document into a memory DC;
# needs a display (wx on GTK).
target_link_libraries(bench_graphics_view_paint PRIVATE graphics)
