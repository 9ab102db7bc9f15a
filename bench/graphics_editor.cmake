# The editor window's paints, searches and operation runs beside their peers;
# needs a display (wx on GTK).
target_link_libraries(bench_graphics_editor PRIVATE graphics)
