# The fade of the screen controls beside a plain blend loop; needs a display.
target_link_libraries(bench_graphics_fade PRIVATE graphics)
