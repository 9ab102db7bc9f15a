# CMaskToRects beside pixman's regions; pixman is the peer here alone.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
target_link_libraries(bench_gui_mask_to_rects PRIVATE veko_gui PkgConfig::BENCH_PIXMAN)
