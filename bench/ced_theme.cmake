# Scanning a themes folder beside reading the thumbnails with wx alone.
target_link_libraries(bench_ced_theme PRIVATE ced)
