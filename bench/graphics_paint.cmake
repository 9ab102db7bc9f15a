# The effect DCs beside plain wx drawing; needs a display (wx on GTK).
target_link_libraries(bench_graphics_paint PRIVATE graphics)
