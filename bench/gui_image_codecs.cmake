# The image codecs of the toolkit core beside their libraries used directly:
# libpng's simplified reader and librsvg on cairo.
find_package(PkgConfig REQUIRED)
find_package(PNG REQUIRED)
pkg_check_modules(BENCH_RSVG REQUIRED IMPORTED_TARGET librsvg-2.0 cairo)
target_link_libraries(bench_gui_image_codecs PRIVATE veko_gui PNG::PNG PkgConfig::BENCH_RSVG)
