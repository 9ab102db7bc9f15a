# The snapping benchmark: the graphics library and the test elements.
target_link_libraries(bench_graphics_snap PRIVATE graphics)
target_include_directories(bench_graphics_snap PRIVATE ${CMAKE_SOURCE_DIR}/graphics/tests)
