# The symbol grid's paint beside Pango drawing the same glyphs on cairo;
# needs a display (wx on GTK).
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_SYMBOLS_PANGO REQUIRED IMPORTED_TARGET pangocairo)
target_link_libraries(bench_graphics_symbols PRIVATE graphics PkgConfig::BENCH_SYMBOLS_PANGO)
