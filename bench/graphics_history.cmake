# The undo history beside a std::deque driven through the same operations.
target_link_libraries(bench_graphics_history PRIVATE graphics)
