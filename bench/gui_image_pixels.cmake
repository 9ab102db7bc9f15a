# The pixel-pipeline benchmark measures beside pixman and libswscale, linked here alone.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_PIXELS REQUIRED IMPORTED_TARGET pixman-1 libswscale libavutil)
target_link_libraries(bench_gui_image_pixels PRIVATE PkgConfig::BENCH_PIXELS)
