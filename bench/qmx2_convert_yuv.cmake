# The YUV benchmark measures the kernels beside libswscale, linked here alone.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_SWSCALE REQUIRED IMPORTED_TARGET libswscale libavutil)
target_link_libraries(bench_qmx2_convert_yuv PRIVATE PkgConfig::BENCH_SWSCALE)
